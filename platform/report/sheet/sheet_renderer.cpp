/*
 * Lays labels out on the boxes of a sheet and writes the pages through cairo as a PDF stream. A
 * label is measured first, then given the largest size that fits, then placed in the next box;
 * text that does not fit at the smallest size is broken and spread over several boxes. Measuring
 * leaves its results in shared vectors that drawing reads, so the two must run one after the other
 * on the same lines. Plain glyphs wait in placed_ and must be shown before the size or the page
 * changes. The bytes cairo makes pass through write and flush to the sink, whose first failure is
 * kept and ends the output.
 */
#include "platform/report/sheet/sheet_renderer.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>

#include "platform/report/sheet/text_fit.h"

namespace vx::sheet {
namespace {

constexpr size_t kSendAt = 64 * 1024;  // PDF bytes gathered before they go to the sink
constexpr double kOutlineWidth = 0.5;  // points
constexpr double kLargestNumberSize = 14.0;

std::string cairoProblem(cairo_status_t status) {
  return std::string("The PDF could not be made: ") + cairo_status_to_string(status);
}

}  // namespace

SheetRenderer::SheetRenderer(const StockTemplate& stock, const SheetOptions& options, PdfSink sink)
    : stock_(stock), options_(options), sink_(std::move(sink)), boxes_(stock.labelBoxes()),
      textArea_(stock.textArea()) {}

Status SheetRenderer::open(const StockTemplate& stock, const SheetOptions& options, PdfSink sink,
                           std::unique_ptr<SheetRenderer>* out) {
  // The stock and the start position are checked before anything is made, so that position_ starts
  // inside the sheet: startAt 4 becomes position_ 3, and startAt 1 is position_ 0.
  const int labels = stock.labelsPerSheet();
  if (labels < 1 || stock.pageWidth <= 0 || stock.pageHeight <= 0) {
    return Status::failure("The sheet stock " + stock.name() + " has no labels on its page");
  }
  if (options.startAt < 1 || options.startAt > labels) {
    return Status::failure("Start at label " + std::to_string(options.startAt) + ": a sheet of " + stock.name() +
                           " has labels 1 to " + std::to_string(labels));
  }
  std::unique_ptr<SheetRenderer> renderer(new SheetRenderer(stock, options, std::move(sink)));
  Status loaded = MonospaceFont::load(options.fontFamily, &renderer->font_);
  if (!loaded.isOk()) return loaded;
  const Rect area = stock.textArea();
  // At least one line must fit at the smallest size: linesPerBox is a divisor in boxesFor and the
  // step of the loop in overflow.
  if (area.height < renderer->font_->lineHeight() * kSmallestTextSize ||
      area.width < renderer->font_->em() * kSmallestTextSize) {
    return Status::failure("The labels of " + stock.name() + " have no room for a line of text inside their margin");
  }
  // Cairo keeps the bare pointer to the renderer for its write callback. It stays good when the
  // unique_ptr is moved to the caller, because the renderer itself does not move.
  renderer->surface_ =
      cairo_pdf_surface_create_for_stream(&SheetRenderer::write, renderer.get(), stock.pageWidth, stock.pageHeight);
  renderer->cr_ = cairo_create(renderer->surface_);
  // One check covers both calls: a surface that could not be made hands its error on to the
  // context created from it.
  if (cairo_status(renderer->cr_) != CAIRO_STATUS_SUCCESS) return Status::failure(cairoProblem(cairo_status(renderer->cr_)));
  cairo_pdf_surface_set_metadata(renderer->surface_, CAIRO_PDF_METADATA_CREATOR, "Vexlor");
  if (!options.title.empty()) {
    cairo_pdf_surface_set_metadata(renderer->surface_, CAIRO_PDF_METADATA_TITLE, options.title.c_str());
  }
  renderer->font_->attach(renderer->cr_);
  cairo_font_options_t* fontOptions = cairo_font_options_create();
  // Hinted metrics would round the advances to whole device units, while the layout takes widths
  // measured at one point and multiplies them by the size.
  cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(renderer->cr_, fontOptions);
  cairo_font_options_destroy(fontOptions);
  // The offset is set once and holds for all pages, since cairo keeps the transformation when a
  // page is shown. Boxes and text areas stay in the stock's own coordinates.
  cairo_translate(renderer->cr_, options.offset.x, options.offset.y);
  cairo_set_source_rgb(renderer->cr_, 0, 0, 0);
  renderer->position_ = static_cast<size_t>(options.startAt - 1);
  // The PDF's first page is open from the start, so it counts as begun even before a label is
  // added.
  renderer->sheets_ = 1;
  *out = std::move(renderer);
  return Status::ok();
}

SheetRenderer::~SheetRenderer() {
  // Not finished: whatever cairo still writes goes nowhere.
  finished_ = true;
  // Must come before the surface is destroyed: cairo then finishes the PDF and calls write, which
  // drops the bytes when there is no sink.
  sink_ = nullptr;
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

cairo_status_t SheetRenderer::write(void* closure, const unsigned char* data, unsigned int length) {
  auto* renderer = static_cast<SheetRenderer*>(closure);
  // After a failure of the sink nothing more is gathered, and cairo is told to stop as well.
  if (!renderer->sinkStatus_.isOk()) return CAIRO_STATUS_WRITE_ERROR;
  if (renderer->sink_ == nullptr) return CAIRO_STATUS_SUCCESS;
  renderer->pending_.append(reinterpret_cast<const char*>(data), length);
  if (renderer->pending_.size() >= kSendAt && !renderer->flush().isOk()) return CAIRO_STATUS_WRITE_ERROR;
  return CAIRO_STATUS_SUCCESS;
}

Status SheetRenderer::flush() {
  // The first failure stays in sinkStatus_, and the sink is not called again after it.
  if (pending_.empty() || !sinkStatus_.isOk() || sink_ == nullptr) return sinkStatus_;
  sinkStatus_ = sink_(pending_);
  pending_.clear();
  return sinkStatus_;
}

Status SheetRenderer::state() {
  // The sink's own failure goes first: the write error cairo reports after it is only a
  // consequence and says less.
  if (!sinkStatus_.isOk()) return sinkStatus_;
  const cairo_status_t status = cairo_status(cr_);
  return status == CAIRO_STATUS_SUCCESS ? Status::ok() : Status::failure(cairoProblem(status));
}

Status SheetRenderer::nextPosition(Rect* box) {
  if (finished_) return Status::failure("The PDF is finished already");
  // The page is turned when a further label needs a place, not when the sheet becomes full, so a
  // print that ends on a full sheet gets no empty one after it. With 30 boxes it is the 31st label
  // that turns the page. The waiting glyphs belong to the old sheet and must be shown before that.
  if (position_ >= boxes_.size()) {
    showGlyphs();
    cairo_show_page(cr_);
    ++sheets_;
    position_ = 0;
  }
  *box = boxes_[position_++];
  return state();
}

// Each line's glyphs when it is plain, and its width at one point.
void SheetRenderer::measure(std::span<const std::string_view> lines) {
  // Replaces what the last call left. widths_ and plainLine_ get one entry per line, in the order
  // of the lines, while plainLines_ holds ranges of glyphs_ for the plain lines alone.
  widths_.clear();
  plainLine_.clear();
  plainLines_.clear();
  glyphs_.clear();
  for (std::string_view line : lines) {
    const size_t first = glyphs_.size();
    double width = 0;
    if (font_->plainGlyphs(line, &glyphs_, &width)) {
      plainLine_.push_back(static_cast<int>(plainLines_.size()));
      plainLines_.push_back({first, glyphs_.size() - first});
    } else {
      plainLine_.push_back(-1);
      width = font_->shapedWidth(line);
    }
    widths_.push_back(width);
  }
}

Status SheetRenderer::addLabel(std::span<const std::string_view> lines) {
  measure(lines);
  const TextFit fit = fitText(widths_, font_->lineHeight(), textArea_.width, textArea_.height);
  // Counted once, before the overflow is handled: a label that goes on into three boxes is still
  // one label.
  ++labels_;
  if (!fit.fits) return overflow(lines);
  Rect box;
  Status placed = nextPosition(&box);
  if (!placed.isOk()) return placed;
  drawLines({box.x + textArea_.x, box.y + textArea_.y, textArea_.width, textArea_.height}, lines, fit.size);
  return state();
}

// The glyphs of labels of one size wait to be shown together: showing them
// costs much the same for one label as for a sheet of them.
void SheetRenderer::showGlyphs() {
  if (placed_.empty()) return;
  cairo_set_font_face(cr_, font_->face());
  cairo_set_font_size(cr_, placedSize_);
  cairo_show_glyphs(cr_, placed_.data(), static_cast<int>(placed_.size()));
  placed_.clear();
}

void SheetRenderer::drawLines(const Rect& area, std::span<const std::string_view> lines, double size) {
  // placed_ holds glyphs of one size only, so a new size first shows those that wait.
  if (size != placedSize_) {
    showGlyphs();
    placedSize_ = size;
  }
  const double pitch = font_->lineHeight() * size;
  // The first baseline lies one ascent below the top of the area. With an ascent of 0.8, a line
  // height of 1.2 and size 10, the baselines are 8, 20 and 32 points down.
  double baseline = area.y + font_->ascent() * size;
  for (size_t i = 0; i < lines.size(); ++i, baseline += pitch) {
    // A shaped line is drawn at once, the plain ones later. Both land on the same sheet, because
    // the glyphs are shown before the page is turned.
    if (plainLine_[i] < 0) {
      font_->drawShaped(cr_, lines[i], size, area.x, baseline);
      continue;
    }
    const PlainLine& line = plainLines_[static_cast<size_t>(plainLine_[i])];
    double x = area.x;
    // Blanks too: then the glyphs of a line follow their advances, and the
    // PDF holds each line as one string, its text as it reads.
    for (size_t g = line.first; g < line.first + line.count; ++g) {
      placed_.push_back({glyphs_[g].index, x, baseline});
      x += glyphs_[g].advance * size;
    }
  }
}

int SheetRenderer::boxesFor(std::span<const std::string_view> lines) {
  // Uses the same measuring, fitting and breaking as addLabel, so the count agrees with what is
  // drawn. Rounded up: 7 pieces at 3 to a box take (7 + 2) / 3 = 3 boxes.
  measure(lines);
  if (fitText(widths_, font_->lineHeight(), textArea_.width, textArea_.height).fits) return 1;
  const size_t pieces = overflowPieces(lines).size();
  return static_cast<int>((pieces + linesPerBox() - 1) / linesPerBox());  // as overflow() places them
}

size_t SheetRenderer::linesPerBox() const {
  return static_cast<size_t>(linesThatFit(kSmallestTextSize, font_->lineHeight(), textArea_.height));
}

// At the smallest size, the lines as measured: lines too wide broken at the edge.
std::vector<std::string> SheetRenderer::overflowPieces(std::span<const std::string_view> lines) {
  std::vector<std::string> pieces;
  // Reads widths_, so measure must have run on these very lines.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (widths_[i] * kSmallestTextSize <= textArea_.width) {
      pieces.emplace_back(lines[i]);
      continue;
    }
    for (std::string& piece : font_->brokenLine(lines[i], kSmallestTextSize, textArea_.width)) {
      pieces.push_back(std::move(piece));
    }
  }
  return pieces;
}

// At the smallest size: lines too wide are broken at the edge, and the lines
// go on into as many labels as they need.
Status SheetRenderer::overflow(std::span<const std::string_view> lines) {
  // All pieces are made before the loop, as measuring a chunk overwrites the widths they depend
  // on. They also own the text that the views in chunk point to.
  const std::vector<std::string> pieces = overflowPieces(lines);
  const size_t perLabel = linesPerBox();
  std::vector<std::string_view> chunk;
  for (size_t first = 0; first < pieces.size(); first += perLabel) {
    // With 7 pieces and 3 to a label the chunks are pieces 0 to 2, 3 to 5, and 6 alone.
    chunk.assign(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                 pieces.begin() + static_cast<std::ptrdiff_t>(std::min(pieces.size(), first + perLabel)));
    measure(chunk);  // the pieces are lines of their own
    Rect box;
    Status placed = nextPosition(&box);
    if (!placed.isOk()) return placed;
    drawLines({box.x + textArea_.x, box.y + textArea_.y, textArea_.width, textArea_.height}, chunk,
              kSmallestTextSize);
  }
  return state();
}

Status SheetRenderer::addOutlineSheet() {
  if (finished_) return Status::failure("The PDF is finished already");
  showGlyphs();
  // After an outline sheet position_ stands at the end of the boxes, so a second outline sheet in
  // a row also gets a page of its own.
  if (position_ != 0 || labels_ > 0) {
    cairo_show_page(cr_);
    ++sheets_;
  }
  cairo_set_line_width(cr_, kOutlineWidth);
  for (size_t i = 0; i < boxes_.size(); ++i) {
    drawOutline(boxes_[i]);
    const std::string number = std::to_string(i + 1);
    std::vector<MonospaceFont::PlainGlyph> digits;
    double width = 0;
    font_->plainGlyphs(number, &digits, &width);
    const Rect& box = boxes_[i];
    // The number takes a third of the label's height, up to the limit: a label 72 points high
    // gives 14, one 30 points high gives 10.
    const double size = std::min(kLargestNumberSize, box.height / 3);
    double x = box.x + (box.width - width * size) / 2;
    const double baseline = box.y + box.height / 2 + (font_->ascent() - font_->descent()) * size / 2;
    // May be set directly, since no glyphs wait here: they were shown before the loop and at the
    // end of each pass.
    placedSize_ = size;
    for (const MonospaceFont::PlainGlyph& digit : digits) {
      placed_.push_back({digit.index, x, baseline});
      x += digit.advance * size;
    }
    showGlyphs();
  }
  position_ = boxes_.size();  // the next label starts a new sheet
  return state();
}

void SheetRenderer::drawOutline(const Rect& box) {
  cairo_new_path(cr_);
  switch (stock_.shape) {
    case LabelShape::kRectangle: {
      // The corner radius is held to half the shorter side, so that opposite corners do not
      // overlap: 50 on a label 72 points high becomes 36.
      const double r = std::min({stock_.round, box.width / 2, box.height / 2});
      if (r <= 0) {
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        break;
      }
      const double right = box.x + box.width, bottom = box.y + box.height;
      // The corners run clockwise from the top right; cairo joins each arc to the one before with
      // a straight line, which makes the sides.
      cairo_arc(cr_, right - r, box.y + r, r, -M_PI / 2, 0);
      cairo_arc(cr_, right - r, bottom - r, r, 0, M_PI / 2);
      cairo_arc(cr_, box.x + r, bottom - r, r, M_PI / 2, M_PI);
      cairo_arc(cr_, box.x + r, box.y + r, r, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr_);
      break;
    }
    case LabelShape::kRound:
    case LabelShape::kEllipse:
    case LabelShape::kCd: {
      // A unit circle scaled to the box gives the ellipse. The scale is undone before the stroke,
      // or the line would be thicker along one axis.
      cairo_save(cr_);
      cairo_translate(cr_, box.x + box.width / 2, box.y + box.height / 2);
      cairo_scale(cr_, box.width / 2, box.height / 2);
      cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr_);
      if (stock_.shape == LabelShape::kCd && stock_.hole > 0) {
        // Without a new sub-path cairo would draw a line from the outer edge to the start of the
        // hole.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, box.x + box.width / 2, box.y + box.height / 2, stock_.hole, 0, 2 * M_PI);
      }
      break;
    }
  }
  cairo_stroke(cr_);
}

Status SheetRenderer::finish() {
  if (finished_) return Status::failure("The PDF is finished already");
  showGlyphs();
  // The context goes first, then finishing the surface writes the last page and the end of the PDF
  // through write. The status has to be read before the surface is destroyed.
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  const cairo_status_t status = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  finished_ = true;
  if (!sinkStatus_.isOk()) return sinkStatus_;
  if (status != CAIRO_STATUS_SUCCESS) return Status::failure(cairoProblem(status));
  // Sends the rest, which had not reached the 64 KB at which write sends by itself.
  Status flushed = flush();
  sink_ = nullptr;
  return flushed;
}

}  // namespace vx::sheet
