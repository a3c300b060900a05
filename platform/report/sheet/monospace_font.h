// The font the sheets are printed in: a monospaced family found through
// fontconfig (DejaVu Sans Mono by default), set by pango.
//
// Most text is letters this font has that need no shaping: those lines are
// drawn glyph by glyph from the font's own table, which is many times faster
// than laying them out. Any other line (a letter the font lacks, marks that
// combine, a script written right to left) goes through pango, which finds
// a font that has the letters and shapes them.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/report/status.h"

namespace vx::sheet {

using report::Status;

constexpr const char* kDefaultFontFamily = "DejaVu Sans Mono";

class MonospaceFont {
 public:
  // Fails when fontconfig finds no font at all for the family.
  static Status load(const std::string& family, std::unique_ptr<MonospaceFont>* font);
  ~MonospaceFont();
  MonospaceFont(const MonospaceFont&) = delete;
  MonospaceFont& operator=(const MonospaceFont&) = delete;

  // Per point of size: above and below the baseline, and the line pitch.
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }
  double lineHeight() const { return ascent_ + descent_; }
  const std::string& family() const { return family_; }
  // The width of an "M" at one point.
  double em() { return shapedWidth("M"); }

  struct PlainGlyph {
    unsigned long index;  // in the font
    double advance;       // at one point
  };
  // The glyphs of a line, appended to *glyphs, when every letter of it is a
  // plain one of this font (*width gets the line's width at one point);
  // false when the line needs pango (*glyphs is then as it was).
  bool plainGlyphs(std::string_view utf8, std::vector<PlainGlyph>* glyphs, double* width);

  // The width at one point of a line set by pango.
  double shapedWidth(std::string_view utf8);
  // A line set by pango at a size, its baseline at (x, y).
  void drawShaped(cairo_t* cr, std::string_view utf8, double size, double x, double y);
  // The line broken into pieces no wider than width at a size, by pango.
  std::vector<std::string> brokenLine(std::string_view utf8, double size, double width);

  cairo_font_face_t* face() const { return face_; }
  // Prepares pango for drawing on a target (its font options).
  void attach(cairo_t* cr);

 private:
  MonospaceFont() = default;
  void setSize(double size);
  void setText(std::string_view utf8);

  struct Glyph {
    unsigned long index = 0;
    double advance = 0;  // at one point
    bool plain = false;
  };
  const Glyph& glyphOf(char32_t codePoint);

  std::string family_;
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoFontDescription* description_ = nullptr;
  PangoLayout* layout_ = nullptr;
  PangoFont* font_ = nullptr;
  cairo_font_face_t* face_ = nullptr;
  double ascent_ = 0;
  double descent_ = 0;
  double layoutSize_ = 0;
  std::vector<Glyph> table_;  // by code point, below kTableEnd
  std::vector<bool> known_;
};

}  // namespace vx::sheet
