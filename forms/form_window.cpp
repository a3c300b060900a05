#include "forms/form_window.h"

namespace forms {

void LeaveOnlyCancel(vx::ui::Window& window) {
  window.disable(1, window.lastField());
  window.enable(cancelField(window));
  window.select(cancelField(window));
  window.display();
}

}  // namespace forms
