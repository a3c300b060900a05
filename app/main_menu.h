// The title window with the main menu, and its loop: each item chosen calls
// its procedure; "E&xit" closes the title window and returns.
#pragma once

#include <span>
#include <string_view>

#include "platform/ui/menu.h"
#include "platform/ui/screen_structure.h"

extern const vx::ui::ScreenStructure MainMenuWindow;
extern const vx::ui::MenuStructure MainMenuBar;

// One row of the dispatch table: an item's selection code and the procedure it
// calls (none yet while that procedure does not exist: choosing it does nothing).
struct MenuAction {
  int code;
  std::string_view procedureName;
  void (*procedure)();
};

constexpr int kMainMenuExit = -40;

std::span<const MenuAction> MainMenuActions();

void MainMenu();
// MainMenu over another dispatch table.
void RunMainMenu(std::span<const MenuAction> actions);
