// Kept apart: the terminfo header defines macros with everyday names.
#include <curses.h>
#include <term.h>

#include "platform/screen/terminfo.h"

namespace vx::screen {

int terminfoColours(const char* term, int fd) {
  if (term == nullptr || *term == '\0') return -1;
  int error = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term, fd, &error) != OK) {
    set_curterm(previous);
    return -1;
  }
  int colours = tigetnum(const_cast<char*>("colors"));
  TERMINAL* ours = set_curterm(previous);
  del_curterm(ours);
  return colours < 0 ? -1 : colours;
}

}  // namespace vx::screen
