/*
 * Fills and scrolls a page of keyed records as a resumable state machine: step() returns whenever
 * the procedure has work to do, and phase_ tells the next call where to pick up. A job is
 * described by begin() or beginAround() as one or two passes; run() reads a record at a time,
 * pausing for the range check and the row build, and finish() trims the page and places the
 * highlight. Then accept() waits for the user, and a key moves the highlight, begins another job
 * or goes to the procedure, after which resynchronise() rebuilds the page.
 */
#include "platform/ui/list_driver.h"

#include <algorithm>
#include <utility>

#include "platform/screen/key_codes.h"
#include "platform/text/clusters.h"
#include "platform/text/utf8.h"
#include "platform/ui/scroll_keys.h"

namespace vx::ui {

namespace sc = vx::screen;

namespace {

bool isNavigation(int key) { return scrollMoveOf(key) != ScrollMove::kNone; }

constexpr int kTypeAheadPauseMs = 1000;
constexpr uint8_t kTypedColour = 0x1F;    // as the title
constexpr uint8_t kUnmatchedColour = 0x4F;

}  // namespace

ListDriver::ListDriver(Window& window, std::span<const char> rowString) : window_(window), rowString_(rowString) {}

// Only prepares the first job and reads nothing, because the file and the row queue arrive with
// step().
void ListDriver::start(int listField, int /*locatorField*/, unsigned flags) {
  listField_ = listField;
  flags_ = flags;
  const Control& list = window_.control(listField);
  listRow_ = list.row;
  pageRows_ = std::max(list.rows, 1);
  begin(Job::kTop, 0);
}

// file_ is still null when no step was made. Memos go back on whatever the flags say, since a pass
// may have been left halfway with them off.
void ListDriver::close() {
  if (file_ != nullptr) file_->memoOn();
  phase_ = Phase::kIdle;
}

// The file and row queue are kept by pointer, so the file must still exist when close() uses it.
int ListDriver::step(isam::KeyedFile& file, isam::Key key, RowQueue& rows) {
  file_ = &file;
  key_ = key;
  rows_ = &rows;
  switch (phase_) {
    case Phase::kIdle:
      return 0;
    case Phase::kFill:
      return run();
    case Phase::kAwaitRange:
      // Out of range: the procedure has read the record before it.
      if (isam::errorCode() != 0 || isam::position(key_) != reading_) {
        // Only the current pass ends here: when the rows below an anchor leave the range, the pass
        // for the rows above still runs.
        passes_[passIndex_].ended = true;
        phase_ = Phase::kFill;
        return run();
      }
      phase_ = Phase::kAwaitRow;
      return kBuildRow;
    case Phase::kAwaitRow:
      takeRow();
      phase_ = Phase::kFill;
      return run();
    case Phase::kAccept:
      return accept();
    case Phase::kControlAfterReport:
      file_->get(0);  // nothing is current: the form is not handed a record it could not read
      phase_ = Phase::kAfterControl;
      return kControlAccepted;
    case Phase::kAfterControl:
      // A control after a failed read that changed nothing keeps the page:
      // reading it again would only fail again.
      if (std::exchange(rereadFailed_, false) && isam::position(key_).empty()) return accept();
      resynchronise();
      return run();
    // The procedure may have added a record in answer to the empty list. Its position then seeds
    // the new page; otherwise the empty list waits for a key.
    case Phase::kAfterEmpty: {
      std::string added = isam::position(key_);
      if (added.empty()) return accept();
      beginAround(added, 0);
      return run();
    }
  }
  return 0;
}

// --- Jobs: a page filled by one or two passes of reads -------------------------

void ListDriver::begin(Job job, int highlight) {
  job_ = job;
  highlight_ = highlight;
  passes_[0] = Pass{};
  passes_[1] = Pass{};
  passCount_ = 1;
  passIndex_ = 0;
  reported_ = false;
  phase_ = Phase::kFill;
  Pass& p = passes_[0];
  p.wanted = pageRows_;
  switch (job) {
    case Job::kTop:
      p.from = From::kFirst;
      break;
    case Job::kBottom:
      p.from = From::kLast;
      p.forward = false;
      break;
    case Job::kPageDown:
    case Job::kRowDown:
      p.from = From::kAnchor;
      p.anchor = rows_->back().position;
      p.skipAnchor = true;
      if (job == Job::kRowDown) p.wanted = 1;
      break;
    case Job::kPageUp:
    case Job::kRowUp:
      p.from = From::kAnchor;
      p.anchor = rows_->front().position;
      p.skipAnchor = true;
      p.forward = false;
      if (job == Job::kRowUp) p.wanted = 1;
      break;
    case Job::kAround:
      break;
  }
}

// The record at (or after) the position on row `highlight`, the rows after it
// below, the rows before it above; when the end comes first, more rows above.
void ListDriver::beginAround(const std::string& position, int highlight) {
  // With 10 rows and highlight 3, the downward pass wants 7 rows. If it finds only 2, the upward
  // pass, whose -1 is resolved once it starts, wants 8.
  begin(Job::kAround, std::clamp(highlight, 0, pageRows_ - 1));
  Pass& down = passes_[0];
  down.from = From::kAnchor;
  down.anchor = position;
  down.wanted = pageRows_ - highlight_;
  Pass& up = passes_[1];
  up.from = From::kAnchor;
  up.anchor = position;
  up.skipAnchor = true;
  up.forward = false;
  up.wanted = -1;
  passCount_ = 2;
}

// True when a job was begun and the caller must go on with run(); false when the highlight moved
// within the page or there are no rows.
bool ListDriver::beginNavigation(int key) {
  if (rows_->empty()) return false;
  int at = rows_->highlighted();
  switch (scrollMoveOf(key)) {
    case ScrollMove::kRowUp:
      if (at > 0) {
        rows_->setHighlighted(at - 1);
        return false;
      }
      begin(Job::kRowUp, at);
      return true;
    case ScrollMove::kRowDown:
      if (at < rows_->count() - 1) {
        rows_->setHighlighted(at + 1);
        return false;
      }
      begin(Job::kRowDown, at);
      return true;
    case ScrollMove::kPageUp:
      begin(Job::kPageUp, at);
      return true;
    case ScrollMove::kPageDown:
      begin(Job::kPageDown, at);
      return true;
    case ScrollMove::kFirst:
      begin(Job::kTop, 0);
      return true;
    default:  // the last: only moves come here
      begin(Job::kBottom, 0);
      return true;
  }
}

// Reads until the procedure is needed (5, 6, 4) or the job is done.
int ListDriver::run() {
  for (;;) {
    if (passIndex_ == passCount_) return finish();
    Pass& p = passes_[passIndex_];
    if (!p.started) {
      p.started = true;
      bool replacesPage = job_ == Job::kTop || job_ == Job::kBottom || job_ == Job::kAround;
      // A replaced page is cleared on the first pass only, as the second adds to the rows of the
      // first. Page and row moves keep the old rows and trim them in finish().
      if (passIndex_ == 0 && replacesPage) rows_->clear();
      if (p.wanted < 0) p.wanted = pageRows_ - rows_->count();
      file_->memoOff();
      // The pass is already marked as started, so the step after the procedure has positioned the
      // file goes straight on to reading.
      if (p.from == From::kFirst) return kPositionFirst;
      if (p.from == From::kLast) return kPositionLast;
      isam::reset(key_, p.anchor);
    }
    if (p.ended || p.got >= p.wanted) {
      ++passIndex_;
      continue;
    }
    if (p.forward) {
      file_->next();
    } else {
      file_->previous();
    }
    if (isam::errorCode() != 0) {
      const bool failed = isam::errorCode() != isam::kRecordNotAvailable;
      // Running out of records ends the pass quietly. After another failure the pass goes on only
      // if readPastDamage() succeeds.
      if (!failed || !file_->readPastDamage()) p.ended = true;
      if (failed && !std::exchange(reported_, true)) return kReadFailed;
      continue;
    }
    std::string position = isam::position(key_);
    // Only the first record read can be the anchor itself. If that record has been deleted
    // meanwhile, the positions differ and the record read is kept.
    bool onPageAlready = p.skipAnchor && position == p.anchor;
    p.skipAnchor = false;
    if (onPageAlready) continue;
    reading_ = std::move(position);
    phase_ = Phase::kAwaitRange;
    return kRangeCheck;
  }
}

// The row string is copied now because the next row is built in the same place. Rows read
// backwards go in at the front, which keeps the page in key order.
void ListDriver::takeRow() {
  Pass& p = passes_[passIndex_];
  RowQueue::Row row{std::string(rowString_.begin(), rowString_.end()), reading_};
  if (p.forward) {
    rows_->pushBack(std::move(row));
  } else {
    rows_->pushFront(std::move(row));
  }
  ++p.got;
}

int ListDriver::finish() {
  RowQueue& rows = *rows_;
  bool moved = passes_[0].got > 0;
  switch (job_) {
    case Job::kTop:
      rows.setHighlighted(0);
      break;
    case Job::kBottom:
      rows.setHighlighted(rows.count() - 1);
      break;
    case Job::kAround:
      // The rows read upward stand above the anchor, so their number is its index: 3 rows above
      // put it at index 3. With nothing at or after the anchor, the last row is highlighted.
      rows.setHighlighted(moved ? passes_[1].got : rows.count() - 1);
      break;
    case Job::kPageDown:
    case Job::kRowDown:
      while (rows.count() > pageRows_) rows.popFront();
      // A page move keeps the highlight on its screen row, even when fewer rows than a page came
      // in. When none came, it goes to the last row.
      rows.setHighlighted(moved && job_ == Job::kPageDown ? highlight_ : rows.count() - 1);
      break;
    case Job::kPageUp:
    case Job::kRowUp:
      while (rows.count() > pageRows_) rows.popBack();
      rows.setHighlighted(moved && job_ == Job::kPageUp ? highlight_ : 0);
      break;
  }
  if (!(flags_ & list_flag::kMemoOff)) file_->memoOn();
  if (rows.empty()) {
    file_->get(0);
    phase_ = Phase::kAfterEmpty;
    return kListEmpty;
  }
  return accept();
}

// --- The user's turn --------------------------------------------------------------

int ListDriver::accept() {
  phase_ = Phase::kAccept;
  for (;;) {
    // Asked for again before each wait while text is pending; the kPause key that typeAhead()
    // handles ends the text.
    if (!typed_.empty()) Runtime::current().notePause(kTypeAheadPauseMs);
    int field = window_.accept();
    if (field == listField_) {
      int key = window_.keyCode();
      const Typed typed = typeAhead(key);
      if (typed == Typed::kTaken) continue;
      if (typed == Typed::kRefill) return run();
    }
    // Any key that type-ahead did not take ends the text first, then has its ordinary effect
    // below.
    endTypeAhead();
    if (field == listField_) {
      int key = window_.keyCode();
      if (key == sc::kMouseLeft) {
        highlightClicked();
        continue;
      }
      // A double click on a row highlights it and falls through to the re-read, so the procedure
      // gets the clicked record; one beside the rows is ignored.
      if (key == sc::kMouseSelect && !highlightClicked()) continue;
      if (isNavigation(key)) {
        if (beginNavigation(key)) return run();
        continue;
      }
    }
    rereadFailed_ = !rereadHighlighted();
    // The failure is reported first, and the control that was completed is handed over on the
    // following step.
    if (rereadFailed_) {
      phase_ = Phase::kControlAfterReport;
      return kReadFailed;
    }
    phase_ = Phase::kAfterControl;
    return kControlAccepted;
  }
}

// --- Type-ahead ---------------------------------------------------------------------

ListDriver::Typed ListDriver::typeAhead(int key) {
  if (!(flags_ & list_flag::kTypeAhead)) return Typed::kNotTyping;
  if (key == sc::kPause) {  // the text is done
    endTypeAhead();
    return Typed::kTaken;
  }
  if (key == sc::kBackspace && !typed_.empty()) {
    // Removes a whole character as shown, which may be several bytes or code points.
    typed_.erase(text::previousClusterBoundary(typed_, typed_.size()));
    if (typed_.empty()) {
      endTypeAhead();
      return Typed::kTaken;
    }
    return jumpToTyped();
  }
  // A space counts as text only after another character; as the first key it ends the list field
  // like other keys.
  if (!sc::isCharacter(key) || (key == ' ' && typed_.empty())) return Typed::kNotTyping;
  text::appendUtf8(typed_, sc::characterOf(key));
  return jumpToTyped();
}

// A match already on the page only moves the highlight. Otherwise a page is built around it, with
// the match on the row highlighted now if enough records precede it. Text without a match is kept,
// so Backspace can shorten it.
ListDriver::Typed ListDriver::jumpToTyped() {
  file_->memoOff();
  const bool found = isam::readFirstStartingWith(key_, typed_);
  if (!(flags_ & list_flag::kMemoOff)) file_->memoOn();
  showTyped(found);
  if (!found) {
    Runtime::current().beep();
    return Typed::kTaken;
  }
  std::string position = isam::position(key_);
  for (int i = 0; i < rows_->count(); ++i) {
    if (rows_->at(i).position != position) continue;
    rows_->setHighlighted(i);
    return Typed::kTaken;
  }
  beginAround(position, std::max(rows_->highlighted(), 0));
  return Typed::kRefill;
}

void ListDriver::showTyped(bool matched) {
  std::string note = "Find: " + typed_;
  if (!matched) note += " - no match";
  window_.setFrameNote(note, matched ? kTypedColour : kUnmatchedColour);
}

void ListDriver::endTypeAhead() {
  if (typed_.empty()) return;
  typed_.clear();
  window_.setFrameNote("", 0);
}

// True when the pointer is on a row.// True when the pointer is on a row.
bool ListDriver::highlightClicked() {
  // Window and list rows count from 1, the pointer's from 0: origin row 5 and list row 3 give top
  // 6, so a pointer on row 6 is index 0.
  int top = window_.origin().row - 1 + listRow_ - 1;
  int index = Runtime::current().mouse().row - top;
  if (index < 0 || index >= rows_->count()) return false;
  rows_->setHighlighted(index);
  return true;
}

// An empty list counts as success, so a button can still be completed when there are no rows.
bool ListDriver::rereadHighlighted() {
  if (rows_->empty()) return true;
  const std::string& position = rows_->at(rows_->highlighted()).position;
  if (flags_ & list_flag::kMemoOff) {
    file_->memoOff();
  } else {
    file_->memoOn();
  }
  isam::reset(key_, position);
  // Reads the first record at or after the position, which may be a different one; hence the
  // comparison below.
  file_->next();
  const int code = isam::errorCode();
  if (code != 0 && code != isam::kRecordNotAvailable) return false;
  // Gone since the page was read (another station): nothing is current.
  if (code != 0 || isam::position(key_) != position) file_->get(0);
  return true;
}

// The file's current record comes first, so a record whose key was changed is followed to its new
// place in the order.
void ListDriver::resynchronise() {
  std::string position = isam::position(key_);
  int at = std::max(rows_->highlighted(), 0);
  if (position.empty() && !rows_->empty()) position = rows_->at(at).position;
  if (position.empty()) {
    begin(Job::kTop, 0);
  } else {
    beginAround(position, at);
  }
}

}  // namespace vx::ui
