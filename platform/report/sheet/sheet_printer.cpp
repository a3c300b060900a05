/*
 * Draws labels as separate PDFs, called runs, on worker threads and joins them in order. addLabel
 * gathers lines in open_; dispatch queues that run in runs_, a worker draws it and marks it done,
 * and joinDone hands done runs to the joiner on the caller's thread. mutex_ guards the queue, the
 * runs' taken and done flags and stopping_, while changed_ announces new runs, done runs and the
 * stop.
 */
#include "platform/report/sheet/sheet_printer.h"

#include <algorithm>

namespace vx::sheet {
namespace {

constexpr unsigned kMostWorkers = 4;

// hardware_concurrency may return 0 when the count is unknown; the clamp still gives one worker.
unsigned workerCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers); }

}  // namespace

SheetPrinter::SheetPrinter(const StockTemplate& stock, const SheetOptions& options, PdfSink sink)
    : stock_(stock),
      options_(options),
      joiner_(std::move(sink)),
      sheetsPerRun_(std::max(1, options.sheetsPerRun)),
      perSheet_(stock.labelsPerSheet()) {}

Status SheetPrinter::open(const StockTemplate& stock, const SheetOptions& options, PdfSink sink,
                          std::unique_ptr<SheetPrinter>* printer) {
  std::unique_ptr<SheetPrinter> sheets(new SheetPrinter(stock, options, std::move(sink)));
  // This renderer's output is dropped; addLabel uses it only to count boxes.
  Status opened = SheetRenderer::open(
      stock, options, [](std::string_view) { return Status::ok(); }, &sheets->measurer_);
  if (!opened.isOk()) return opened;
  // Boxes skipped on the first sheet count as used: startAt 4 gives 3.
  sheets->boxes_ = options.startAt - 1;
  sheets->open_ = std::make_unique<Run>();
  sheets->open_->startAt = options.startAt;
  // The threads start last, once nothing can fail by status; the raw pointer holds because the
  // destructor joins them.
  for (unsigned i = workerCount(); i > 0; --i) sheets->workers_.emplace_back([s = sheets.get()] { s->work(); });
  *printer = std::move(sheets);
  return Status::ok();
}

SheetPrinter::~SheetPrinter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// Rounds up: 25 boxes at 10 a sheet are 34 / 10 = 3 sheets.
int SheetPrinter::sheets() const {
  return static_cast<int>(std::max<long long>(1, (boxes_ + perSheet_ - 1) / perSheet_));
}

Status SheetPrinter::addLabel(std::span<const std::string_view> lines) {
  if (finished_) return Status::failure("The PDF is finished already");
  if (!status_.isOk()) return status_;
  boxes_ += measurer_->boxesFor(lines);
  ++labels_;
  for (std::string_view line : lines) open_->lines.emplace_back(line);
  // Each end is one past the label's last line: labels of 2 and 3 lines give 2 and 5.
  open_->ends.push_back(open_->lines.size());
  // A run ends with the last label of a sheet, once it holds its sheets.
  const long long runBoxes = static_cast<long long>(sheetsPerRun_) * perSheet_;
  // A label of several boxes can step over a sheet's end; the run then grows until a label ends
  // exactly on one.
  if (boxes_ % perSheet_ == 0 && boxes_ - runFirstBox_ >= runBoxes) return dispatch();
  return Status::ok();
}

Status SheetPrinter::dispatch() {
  std::unique_ptr<Run> run = std::move(open_);
  open_ = std::make_unique<Run>();
  runFirstBox_ = boxes_;
  {
    std::lock_guard lock(mutex_);
    runs_.push_back(std::move(run));
  }
  changed_.notify_all();
  // Bounds the runs held in memory: with 4 workers, the caller waits here while more than 5 are
  // unjoined.
  return joinDone(workers_.size() + 1);
}

// Joins the runs that are done, in order; waits while more than keepAtMost
// runs are dispatched and not joined.
Status SheetPrinter::joinDone(size_t keepAtMost) {
  std::unique_lock lock(mutex_);
  while (!runs_.empty()) {
    if (!runs_.front()->done) {
      if (runs_.size() <= keepAtMost) break;
      changed_.wait(lock);
      continue;
    }
    std::unique_ptr<Run> run = std::move(runs_.front());
    runs_.pop_front();
    // Joining happens without the lock, so workers can go on taking and finishing runs.
    lock.unlock();
    Status joined = run->status.isOk() ? joiner_.append(run->pdf) : run->status;
    lock.lock();
    if (!joined.isOk()) {
      // Kept so that later calls of addLabel and finish return the same failure.
      status_ = joined;
      return joined;
    }
  }
  return Status::ok();
}

Status SheetPrinter::finish() {
  if (finished_) return Status::failure("The PDF is finished already");
  finished_ = true;
  if (!status_.isOk()) return status_;
  // The last run, unless the one before ended the labels on a sheet's last.
  if (!open_->ends.empty() || labels_ == 0) {
    Status dispatched = dispatch();
    if (!dispatched.isOk()) return dispatched;
  }
  Status joined = joinDone(0);
  return joined.isOk() ? joiner_.finish() : joined;
}

void SheetPrinter::work() {
  for (;;) {
    Run* run = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        if (stopping_) return true;
        for (const std::unique_ptr<Run>& r : runs_) {
          if (!r->taken) return true;
        }
        return false;
      });
      if (stopping_) return;
      for (const std::unique_ptr<Run>& r : runs_) {
        if (!r->taken) {
          run = r.get();
          break;
        }
      }
      // Set under the lock, so no other worker takes this run. The pointer stays valid while
      // drawing, because joinDone removes only runs that are done.
      run->taken = true;
    }
    draw(stock_, options_, run);
    {
      std::lock_guard lock(mutex_);
      run->done = true;
    }
    changed_.notify_all();
  }
}

void SheetPrinter::draw(const StockTemplate& stock, const SheetOptions& options, Run* run) {
  SheetOptions own = options;
  own.startAt = run->startAt;
  std::unique_ptr<SheetRenderer> renderer;
  Status status = SheetRenderer::open(
      stock, own,
      [run](std::string_view bytes) {
        run->pdf.append(bytes);
        return Status::ok();
      },
      &renderer);
  std::vector<std::string_view> label;
  size_t first = 0;
  for (size_t end : run->ends) {
    if (!status.isOk()) break;
    label.assign(run->lines.begin() + static_cast<std::ptrdiff_t>(first),
                 run->lines.begin() + static_cast<std::ptrdiff_t>(end));
    status = renderer->addLabel(label);
    first = end;
  }
  if (status.isOk()) status = renderer->finish();
  // A failure travels with the run and surfaces when joinDone reaches it.
  run->status = status;
}

}  // namespace vx::sheet
