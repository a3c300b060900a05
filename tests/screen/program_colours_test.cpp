// Every attribute the program draws, in monochrome and in eight colours: the
// highlighted, focused, hot and disabled ones must stay apart from what they
// stand out against, and every pair must stay readable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/ansi_writer.h"
#include "platform/screen/eight_colours.h"
#include "platform/screen/monochrome.h"
#include "platform/screen/sgr.h"
#include "tests/screen/sgr_parameters.h"

namespace vx::screen {
namespace {

struct Use {
  uint8_t attr;
  const char* where;
  const char* monochrome;  // the styles of text in it
  const char* eight;       // its SGR on eight colours with bold
};

// From the structures of app/, browse/ (shell/list_look.h), forms/, print/,
// shell/ and platform/ui, and the ground and the size notice of platform/.
// Declared but never drawn: a menu's third colour (0x7C, 0x71, 0x00), a
// prompt's focused and disabled ones, an option group's focused hot letter.
const Use kUses[] = {
    {0x07, "the ground, the size notice; the focused entry", "reverse", "\x1b[22;37;40m"},
    {0x0F, "list: the highlighted row", "bold reverse", "\x1b[1;37;40m"},
    {0x17, "button", "reverse", "\x1b[22;37;44m"},
    {0x18, "button: disabled", "dim", "\x1b[1;30;44m"},
    {0x1C, "menu bar: the hot letter of the highlighted entry", "bold underline reverse", "\x1b[1;31;44m"},
    {0x1F, "menu: the highlighted entry; title bars; a button's hot letter", "bold reverse", "\x1b[1;37;44m"},
    {0x30, "list rows; the title screen", "", "\x1b[22;30;46m"},
    {0x31, "the title screen's line", "underline", "\x1b[22;34;46m"},
    {0x34, "the title screen's caption", "underline", "\x1b[22;31;46m"},
    {0x47, "button: focused", "underline reverse", "\x1b[22;37;41m"},
    {0x4F, "button: the focused one's hot letter", "bold underline reverse", "\x1b[1;37;41m"},
    {0x70, "windows; drop-down entries; preview lines", "", "\x1b[22;30;47m"},
    {0x71, "frames, headings, prompts, options, the menu bar; drop-down hot letters; the preview's highlighted line",
     "underline", "\x1b[22;34;47m"},
    {0x74, "message frames; the hot letter of the highlighted drop-down entry", "underline", "\x1b[22;31;47m"},
    {0x77, "preview: the disabled one of the two controls sharing a row", "hidden", "\x1b[22;37;47m"},
    {0x78, "disabled entries, options and lists", "dim", "\x1b[1;30;47m"},
    {0x7E, "entries; the focused option; an option group's hot letter", "bold underline", "\x1b[1;33;47m"},
    {0x7F, "a prompt's hot letter", "bold", "\x1b[22;30;47m"},  // white on grey falls to black
};

// What must look different from what it is drawn among.
struct Contrast {
  uint8_t shown;
  uint8_t among;
  const char* what;
};
const Contrast kContrasts[] = {
    {0x1F, 0x71, "menu bar: the highlighted entry"},
    {0x1C, 0x1F, "menu bar: the hot letter of the highlighted entry"},
    {0x1F, 0x70, "drop-down: the highlighted entry"},
    {0x71, 0x70, "drop-down: a hot letter"},
    {0x74, 0x1F, "drop-down: the hot letter of the highlighted entry"},
    {0x0F, 0x30, "list: the highlighted row"},
    {0x78, 0x30, "list: disabled"},
    {0x71, 0x70, "preview: the highlighted line"},
    {0x78, 0x70, "preview: the list disabled"},
    {0x07, 0x7E, "form: the focused entry among the others"},
    {0x07, 0x71, "form: the focused entry beside its prompt"},
    {0x78, 0x7E, "form: a disabled entry"},
    {0x7F, 0x71, "form: a prompt's hot letter"},
    {0x7E, 0x71, "form: the focused option, an option group's hot letter"},
    {0x78, 0x71, "form: a disabled option"},
    {0x1F, 0x70, "form: the title bar"},
    {0x1F, 0x17, "button: its hot letter"},
    {0x47, 0x17, "button: the focused one"},
    {0x4F, 0x47, "button: the focused one's hot letter"},
    {0x4F, 0x1F, "button: the focused one's hot letter among the others'"},
    {0x18, 0x17, "button: a disabled one"},
};

std::string describe(Styles styles) {
  std::string out;
  const char* names[] = {"bold", "dim", "underline", "reverse"};
  for (int i = 0; i < 4; ++i) {
    if (!styles.has(kEveryStyle[i])) continue;
    if (!out.empty()) out += ' ';
    out += names[i];
  }
  return out;
}

std::string shownInMonochrome(uint8_t attr) {
  return hidesText(attr) ? "hidden" : describe(monochromeStyles(attr));
}

TEST(ProgramColours, MonochromeStylesOfEveryUse) {
  for (const Use& use : kUses) {
    EXPECT_EQ(shownInMonochrome(use.attr), use.monochrome) << std::hex << int(use.attr) << ": " << use.where;
  }
}

TEST(ProgramColours, MonochromeKeepsEveryContrast) {
  for (const Contrast& c : kContrasts) {
    EXPECT_NE(sgrFor(c.shown, ColourMode::kNone, Styles::all()), sgrFor(c.among, ColourMode::kNone, Styles::all()))
        << c.what;
  }
}

// A VT100 has no dim: a disabled control shows plain, which still sets an
// entry, an option or a button apart, but not a whole disabled list.
TEST(ProgramColours, WithoutDimOnlyTheDisabledListsLookEnabled) {
  std::vector<std::string> lost;
  for (const Contrast& c : kContrasts) {
    if (sgrFor(c.shown, ColourMode::kNone, kVt100Styles) == sgrFor(c.among, ColourMode::kNone, kVt100Styles)) {
      lost.push_back(c.what);
    }
  }
  EXPECT_EQ(lost, (std::vector<std::string>{"list: disabled", "preview: the list disabled"}));
}

TEST(ProgramColours, EightColoursOfEveryUse) {
  for (const Use& use : kUses) {
    EXPECT_EQ(sgrFor(use.attr, ColourMode::k8, Styles::all()), use.eight) << std::hex << int(use.attr) << ": "
                                                                            << use.where;
  }
}

TEST(ProgramColours, EightColoursKeepEveryPairReadable) {
  for (const Use& use : kUses) {
    for (bool bold : {true, false}) {
      EightColours shown = eightColoursFor(use.attr, bold);
      if (hidesText(use.attr)) {
        EXPECT_EQ(shown.fg, shown.bg) << std::hex << int(use.attr) << ": hidden text stays hidden";
      } else {
        EXPECT_NE(shown.fg, shown.bg) << std::hex << int(use.attr) << (bold ? "" : " without bold");
      }
    }
  }
  // Beyond the program's own: every readable pair of the sixteen colours.
  for (int attr = 0; attr < 256; ++attr) {
    EightColours shown = eightColoursFor(static_cast<uint8_t>(attr), true);
    EXPECT_EQ(shown.fg == shown.bg, hidesText(static_cast<uint8_t>(attr))) << std::hex << attr;
  }
}

TEST(ProgramColours, EightColoursKeepEveryContrast) {
  for (const Contrast& c : kContrasts) {
    EXPECT_NE(sgrFor(c.shown, ColourMode::k8, Styles::all()), sgrFor(c.among, ColourMode::k8, Styles::all()))
        << c.what;
  }
}

TEST(ProgramColours, WithoutColourNoColourSequenceAtAll) {
  CellScreen screen(16, 80);
  for (int attr = 0; attr < 256; ++attr) {
    screen.put(attr / 16, (attr % 16) * 5, 'x', static_cast<uint8_t>(attr));
    screen.put(attr / 16, (attr % 16) * 5 + 1, ' ', static_cast<uint8_t>(attr));
    screen.put(attr / 16, (attr % 16) * 5 + 2, 0xDB, static_cast<uint8_t>(attr));
  }
  for (GlyphMode glyphs : {GlyphMode::kUnicode, GlyphMode::kAsciiOnly}) {
    AnsiWriter writer(WriterOptions{ColourMode::kNone, glyphs, Styles::all()});
    std::string bytes = writer.render(screen);
    EXPECT_EQ(colourParameters(bytes), std::vector<int>{});
    EXPECT_NE(bytes.find("\x1b[0;1;7m"), std::string::npos);  // and the styles are there
  }
  // The check itself finds colour.
  AnsiWriter eight(WriterOptions{ColourMode::k8, GlyphMode::kUnicode, Styles::all()});
  EXPECT_NE(colourParameters(eight.render(screen)), std::vector<int>{});
}

}  // namespace
}  // namespace vx::screen
