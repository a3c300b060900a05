/*
 * Translates key codes into scroll moves, so that arrows and mouse wheel reach the caller as the
 * same move.
 */
#include "platform/ui/scroll_keys.h"

#include "platform/screen/key_codes.h"

namespace vx::ui {

namespace sc = vx::screen;

ScrollMove scrollMoveOf(int key) {
  switch (key) {
    case sc::kUp:
    case sc::kWheelUp:
      return ScrollMove::kRowUp;
    case sc::kDown:
    case sc::kWheelDown:
      return ScrollMove::kRowDown;
    case sc::kPgUp:
      return ScrollMove::kPageUp;
    case sc::kPgDn:
      return ScrollMove::kPageDown;
    case sc::kCtrlPgUp:
    case sc::kHome:
      return ScrollMove::kFirst;
    case sc::kCtrlPgDn:
    case sc::kEnd:
      return ScrollMove::kLast;
    // Other keys give kNone, which lets a caller tell them from scrolling keys.
    default:
      return ScrollMove::kNone;
  }
}

}  // namespace vx::ui
