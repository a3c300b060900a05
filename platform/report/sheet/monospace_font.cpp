#include "platform/report/sheet/monospace_font.h"

#include <hb.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <mutex>

namespace vx::sheet {
namespace {

// The letters drawn straight from the font's table: Latin, Greek, Cyrillic
// and Armenian without the combining marks, Latin and Greek extended,
// punctuation, symbols, arrows, box drawing, blocks and shapes (every glyph
// of code page 437 among them). Everything else goes through pango.
constexpr char32_t kTableEnd = 0x3000;
bool plainCodePoint(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c >= 0x0300 && c < 0x0370) return false;  // combining diacritical marks
  if (c >= 0x0483 && c < 0x048A) return false;  // combining Cyrillic
  if (c < 0x0590) return true;
  return (c >= 0x1E00 && c < 0x2000) || (c >= 0x2010 && c < 0x2028) || (c >= 0x2030 && c < 0x2060) ||
         (c >= 0x2070 && c < 0x20D0) || (c >= 0x2100 && c < 0x2C00);
}

// The next code point of UTF-8 text; a malformed byte is U+FFFD.
char32_t nextCodePoint(std::string_view text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || *at + static_cast<size_t>(length) > text.size()) {
    ++*at;
    return 0xFFFD;
  }
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(*at + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++*at;
      return 0xFFFD;
    }
    c = (c << 6) | (next & 0x3F);
  }
  *at += static_cast<size_t>(length);
  return c;
}

constexpr double kMeasureSize = 100.0;  // pango measures at this size, for precision

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps what it read of its configuration files for the life of
// the process (and loses a little of it on the way): not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

// Fonts are made and let go of one at a time: several threads draw sheets,
// each with a font of its own, and fontconfig and pango set up and tear
// down what their font maps share then.
namespace {
std::mutex& fontMapLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

Status MonospaceFont::load(const std::string& family, std::unique_ptr<MonospaceFont>* out) {
  std::lock_guard lock(fontMapLock());
  std::unique_ptr<MonospaceFont> font(new MonospaceFont());
  font->family_ = family;
  font->fontMap_ = pango_cairo_font_map_new();
  font->context_ = pango_font_map_create_context(font->fontMap_);
  pango_cairo_context_set_resolution(font->context_, 72.0);  // a pango unit of size is a point
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(font->context_, options);
  cairo_font_options_destroy(options);
  font->description_ = pango_font_description_new();
  pango_font_description_set_family(font->description_, family.c_str());
  font->setSize(kMeasureSize);
  font->font_ = pango_font_map_load_font(font->fontMap_, font->context_, font->description_);
  if (font->font_ == nullptr) return Status::failure("No font was found for " + family + " (fontconfig)");
  cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font->font_));
  if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    return Status::failure("The font for " + family + " cannot be used");
  }
  font->face_ = cairo_font_face_reference(cairo_scaled_font_get_font_face(scaled));
  PangoFontMetrics* metrics = pango_font_get_metrics(font->font_, nullptr);
  font->ascent_ = pango_font_metrics_get_ascent(metrics) / (PANGO_SCALE * kMeasureSize);
  font->descent_ = pango_font_metrics_get_descent(metrics) / (PANGO_SCALE * kMeasureSize);
  pango_font_metrics_unref(metrics);
  font->layout_ = pango_layout_new(font->context_);
  font->table_.resize(kTableEnd);
  font->known_.resize(kTableEnd);
  *out = std::move(font);
  return Status::ok();
}

MonospaceFont::~MonospaceFont() {
  std::lock_guard lock(fontMapLock());
  if (layout_) g_object_unref(layout_);
  if (face_) cairo_font_face_destroy(face_);
  if (font_) g_object_unref(font_);
  if (description_) pango_font_description_free(description_);
  if (context_) g_object_unref(context_);
  if (fontMap_) g_object_unref(fontMap_);
}

void MonospaceFont::setSize(double size) {
  if (size == layoutSize_) return;
  layoutSize_ = size;
  pango_font_description_set_absolute_size(description_, size * PANGO_SCALE);
  if (layout_) pango_layout_set_font_description(layout_, description_);
}

const MonospaceFont::Glyph& MonospaceFont::glyphOf(char32_t codePoint) {
  Glyph& glyph = table_[codePoint];
  if (known_[codePoint]) return glyph;
  known_[codePoint] = true;
  hb_font_t* hb = pango_font_get_hb_font(font_);
  hb_codepoint_t index = 0;
  if (plainCodePoint(codePoint) && hb_font_get_nominal_glyph(hb, codePoint, &index)) {
    int scaleX = 0, scaleY = 0;
    hb_font_get_scale(hb, &scaleX, &scaleY);
    glyph = {index, static_cast<double>(hb_font_get_glyph_h_advance(hb, index)) / scaleX, true};
  }
  return glyph;
}

bool MonospaceFont::plainGlyphs(std::string_view utf8, std::vector<PlainGlyph>* glyphs, double* width) {
  const size_t before = glyphs->size();
  double advance = 0;
  for (size_t at = 0; at < utf8.size();) {
    const char32_t c = nextCodePoint(utf8, &at);
    const Glyph* glyph = c < kTableEnd ? &glyphOf(c) : nullptr;
    if (glyph == nullptr || !glyph->plain) {
      glyphs->resize(before);
      return false;
    }
    glyphs->push_back({glyph->index, glyph->advance});
    advance += glyph->advance;
  }
  *width = advance;
  return true;
}

// Pango takes only valid UTF-8: a malformed byte becomes U+FFFD.
void MonospaceFont::setText(std::string_view utf8) {
  if (g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
    return;
  }
  gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
  pango_layout_set_text(layout_, valid, -1);
  g_free(valid);
}

double MonospaceFont::shapedWidth(std::string_view utf8) {
  setSize(kMeasureSize);
  pango_layout_set_width(layout_, -1);
  setText(utf8);
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  return logical.width / (PANGO_SCALE * kMeasureSize);
}

void MonospaceFont::drawShaped(cairo_t* cr, std::string_view utf8, double size, double x, double y) {
  setSize(size);
  pango_layout_set_width(layout_, -1);
  setText(utf8);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout_, 0));
}

std::vector<std::string> MonospaceFont::brokenLine(std::string_view utf8, double size, double width) {
  setSize(size);
  pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_width(layout_, static_cast<int>(std::floor(width * PANGO_SCALE)));
  setText(utf8);
  const char* text = pango_layout_get_text(layout_);
  std::vector<std::string> pieces;
  for (GSList* line = pango_layout_get_lines_readonly(layout_); line; line = line->next) {
    const auto* laidOut = static_cast<PangoLayoutLine*>(line->data);
    pieces.emplace_back(text + laidOut->start_index, static_cast<size_t>(laidOut->length));
  }
  pango_layout_set_width(layout_, -1);
  return pieces;
}

void MonospaceFont::attach(cairo_t* cr) { pango_cairo_update_context(cr, context_); }

}  // namespace vx::sheet
