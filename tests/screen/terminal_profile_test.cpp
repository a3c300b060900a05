/*
 * Checks how a terminfo entry and the environment variables turn into a colour mode and a set of
 * text styles. Small builders make the entries, and each test runs a table of cases through one
 * chooser, chooseColourMode or chooseStyles. The two decisions are checked apart: the styles test
 * is handed its mode instead of taking the one the first chooser would give.
 */
#include "platform/screen/terminal_profile.h"

#include <gtest/gtest.h>

namespace vx::screen {
namespace {

// Entries as terminfo has them (infocmp), reduced to what is read.
TerminfoEntry entry(int colours, std::string padding = "", int noColourVideo = 0) {
  TerminfoEntry e;
  e.found = true;
  e.colours = colours;
  e.addressesCursor = true;
  // The padding lands inside the capability string: for vt100() bold reads ESC[1m$<2>, where $<2>
  // is terminfo's mark for a delay and no part of the sequence. The styles must be recognised all
  // the same.
  e.bold = "\x1b[1m" + padding;
  e.underline = "\x1b[4m" + padding;
  e.reverse = "\x1b[7m" + padding;
  e.noColourVideo = noColourVideo;
  return e;
}
TerminfoEntry xterm256() {
  TerminfoEntry e = entry(256);
  e.dim = "\x1b[2m";
  return e;
}
TerminfoEntry linuxConsole() {
  // 18 is 2 for underline plus 16 for dim, so in k8 only bold and reverse are left, while kNone
  // keeps all four.
  TerminfoEntry e = entry(8, "", 18);  // underline and dim do not mix with colour
  e.dim = "\x1b[2m";
  return e;
}
TerminfoEntry vt100() { return entry(-1, "$<2>"); }
TerminfoEntry dumb() {
  // Found, yet with no styles and no cursor addressing set; chooseStyles must then answer
  // kVt100Styles, as it does without an entry.
  TerminfoEntry e;
  e.found = true;
  return e;
}
const TerminfoEntry kNoEntry;

TEST(TerminalProfile, ColourMode) {
  struct Case {
    TerminfoEntry entry;
    // Filled in the order TERM, COLORTERM, NO_COLOR.
    TerminalEnvironment environment;
    ColourMode mode;
  };
  // The names without an entry pin down the matching: vt220-8bit has no colour, but vt1000 gets k8
  // although it begins with vt100, so a bare prefix test would fail here.
  const Case cases[] = {
      {xterm256(), {"xterm-256color", "", ""}, ColourMode::k16},  // NO_COLOR unset or empty
      {entry(16), {"rxvt-16color", "", ""}, ColourMode::k16},
      {entry(8), {"xterm", "", ""}, ColourMode::k8},
      {linuxConsole(), {"linux", "", ""}, ColourMode::k8},
      {entry(8), {"xterm", "truecolor", ""}, ColourMode::k16},
      {kNoEntry, {"tmux-256color", "", ""}, ColourMode::k16},
      {kNoEntry, {"some-terminal", "", ""}, ColourMode::k8},
      // No colour: asked for, whatever the terminal has ...
      {xterm256(), {"xterm-256color", "truecolor", "1"}, ColourMode::kNone},
      {linuxConsole(), {"linux", "", "yes"}, ColourMode::kNone},
      // ... or the terminal has none, even when COLORTERM came from the one outside.
      {vt100(), {"vt100", "truecolor", ""}, ColourMode::kNone},
      {dumb(), {"dumb", "", ""}, ColourMode::kNone},
      {entry(2), {"two-tone", "", ""}, ColourMode::kNone},
      {kNoEntry, {"dumb", "", ""}, ColourMode::kNone},
      {kNoEntry, {"vt100", "", ""}, ColourMode::kNone},
      {kNoEntry, {"vt220-8bit", "", ""}, ColourMode::kNone},
      {kNoEntry, {"vt1000", "", ""}, ColourMode::k8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseColourMode(c.entry, c.environment), c.mode)
        << c.environment.term << " COLORTERM=" << c.environment.colorTerm << " NO_COLOR=" << c.environment.noColor;
  }
}

TEST(TerminalProfile, Styles) {
  TerminfoEntry ownReverse = entry(-1);
  ownReverse.reverse = "\x1bG4";  // its own sequence, which does not go into an SGR
  struct Case {
    const char* what;
    TerminfoEntry entry;
    ColourMode mode;
    Styles styles;
  };
  const Case cases[] = {
      {"xterm-256color", xterm256(), ColourMode::kNone, Styles::all()},
      {"vt100, padded", vt100(), ColourMode::kNone, kVt100Styles},
      {"linux without colour", linuxConsole(), ColourMode::kNone, Styles::all()},
      {"linux in colour", linuxConsole(), ColourMode::k8, {Style::kBold, Style::kReverse}},
      {"a reverse of its own", ownReverse, ColourMode::kNone, {Style::kBold, Style::kUnderline}},
      {"dumb: no cursor addressing", dumb(), ColourMode::kNone, kVt100Styles},
      {"no entry", kNoEntry, ColourMode::kNone, kVt100Styles},
      {"no entry, colour", kNoEntry, ColourMode::k8, kVt100Styles},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(chooseStyles(c.entry, c.mode) == c.styles) << c.what;
  }
}

}  // namespace
}  // namespace vx::screen
