/*
 * Moves the focus and enables or disables fields for the record forms.
 */
#include "forms/form_window.h"

namespace vx::forms {

void leaveOnlyCancel(vx::ui::Window& window) {
  window.disable(1, window.lastField());
  window.enable(cancelField(window));
  window.select(cancelField(window));
  window.display();
}

void focusEnabledFieldAfter(vx::ui::Window& window, int field) {
  if (window.nextField() == 0 || window.enabled(window.nextField())) return;
  for (int step = 1; step <= window.lastField(); ++step) {
    // Wraps past the last field: of 10 fields, after field 9 come 10, then 1, and field 9 itself
    // last.
    const int next = (field - 1 + step) % window.lastField() + 1;
    if (window.enabled(next)) return window.select(next);
  }
}

}  // namespace vx::forms
