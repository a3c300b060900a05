// Kept apart: the terminfo header defines macros with everyday names.
#include <curses.h>
#include <term.h>

#include "platform/screen/terminfo.h"

namespace vx::screen {
namespace {

std::string stringCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr returns null for an absent capability and (char*)-1 for a name that is not a string
  // capability; both become empty.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// -1 when absent (or not a number).
int numberCapability(const char* name) {
  int value = tigetnum(const_cast<char*>(name));
  return value < 0 ? -1 : value;
}

}  // namespace

TerminfoEntry readTerminfo(const char* term, int fd) {
  TerminfoEntry entry;
  if (term == nullptr || *term == '\0') return entry;
  int error = 0;
  TERMINAL* previous = cur_term;
  // With an error pointer given, setupterm returns on failure instead of printing a message and
  // exiting the process.
  if (setupterm(term, fd, &error) != OK) {
    set_curterm(previous);
    return entry;
  }
  entry.found = true;
  entry.colours = numberCapability("colors");
  entry.addressesCursor = !stringCapability("cup").empty();
  entry.reverse = stringCapability("rev");
  entry.bold = stringCapability("bold");
  entry.underline = stringCapability("smul");
  entry.dim = stringCapability("dim");
  int noColourVideo = numberCapability("ncv");
  // An absent mask must become 0: -1 has all its bits set and would name every style as a
  // conflict.
  entry.noColourVideo = noColourVideo < 0 ? 0 : noColourVideo;
  // Comes after the strings were copied into entry, since del_curterm frees the data they were
  // read from.
  TERMINAL* ours = set_curterm(previous);
  del_curterm(ours);
  return entry;
}

}  // namespace vx::screen
