/*
 * Decides which colours and which text attributes may be sent to a terminal, from its terminfo
 * entry or, where that is no help, from its name and fixed defaults. The colour mode has to be
 * chosen first, because chooseStyles needs it to know whether the entry's colour conflicts apply.
 * Neither function keeps state.
 */
#include "platform/screen/terminal_profile.h"

#include <string>

namespace vx::screen {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A variant keeps its family's name before a dash: vt100-am, vt220-8bit.
bool isMonochromeName(std::string_view term) {
  if (term == "dumb") return true;
  for (std::string_view family : {"vt52", "vt100", "vt102", "vt220", "vt320"}) {
    // The dash keeps longer names apart: vt100-am matches vt100, vt1000 does not.
    if (term == family || startsWith(term, std::string(family) + '-')) return true;
  }
  return false;
}

bool isSixteenColourName(std::string_view term) {
  for (std::string_view mark : {"256color", "16color", "direct"}) {
    if (term.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// The capability without its padding ($<2>) is ESC [ parameter m.
bool isPlainSgr(std::string_view capability, Style style) {
  std::string bare;
  while (!capability.empty()) {
    if (startsWith(capability, "$<")) {
      std::size_t end = capability.find('>');
      if (end == std::string_view::npos) return false;
      capability.remove_prefix(end + 1);
      continue;
    }
    bare += capability.front();
    capability.remove_prefix(1);
  }
  return bare == "\x1b[" + std::to_string(static_cast<int>(style)) + 'm';
}

// The bits of terminfo's attribute mask (as in "ncv") for each style.
Styles stylesOfAttributeMask(int mask) {
  Styles styles;
  // A mask of 18 is 2 + 16 and gives underline and dim; bits tested by no line here are ignored.
  if (mask & 2) styles.add(Style::kUnderline);
  if (mask & 4) styles.add(Style::kReverse);
  if (mask & 16) styles.add(Style::kDim);
  if (mask & 32) styles.add(Style::kBold);
  return styles;
}

}  // namespace

ColourMode chooseColourMode(const TerminfoEntry& entry, const TerminalEnvironment& environment) {
  if (!environment.noColor.empty()) return ColourMode::kNone;
  // An entry without a colour count holds -1, which is below 8 and so means no colour. Standing
  // before the COLORTERM test, this keeps COLORTERM from giving colour to a terminal whose entry
  // has none.
  if (entry.found ? entry.colours < 8 : isMonochromeName(environment.term)) return ColourMode::kNone;
  if (!environment.colorTerm.empty()) return ColourMode::k16;
  if (entry.found) return entry.colours >= 16 ? ColourMode::k16 : ColourMode::k8;
  return isSixteenColourName(environment.term) ? ColourMode::k16 : ColourMode::k8;
}

Styles chooseStyles(const TerminfoEntry& entry, ColourMode mode) {
  if (!entry.found || !entry.addressesCursor) return kVt100Styles;
  Styles styles;
  if (isPlainSgr(entry.bold, Style::kBold)) styles.add(Style::kBold);
  if (isPlainSgr(entry.dim, Style::kDim)) styles.add(Style::kDim);
  if (isPlainSgr(entry.underline, Style::kUnderline)) styles.add(Style::kUnderline);
  if (isPlainSgr(entry.reverse, Style::kReverse)) styles.add(Style::kReverse);
  // The conflicts matter only while colour is in use, so a monochrome mode keeps these styles.
  if (mode != ColourMode::kNone) styles = styles.without(stylesOfAttributeMask(entry.noColourVideo));
  return styles;
}

}  // namespace vx::screen
