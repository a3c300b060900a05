/*
 * Shows the title window with the main menu and runs the procedure of each item chosen until Exit
 * is chosen. A menu entry gets its selection code from its place in the entry list, and the action
 * table maps such codes to procedures. Adding or removing an entry therefore shifts the codes of
 * the entries after it, and the action table and kMainMenuExit must be changed along with it.
 */
#include "app/main_menu.h"

#include <algorithm>

#include "browse/browse.h"
#include "print/print.h"
#include "platform/ui/window.h"

using vx::ui::Colours;
using vx::ui::Control;
using vx::ui::MenuEntry;
using vx::ui::colours;
using vx::ui::fill;
using vx::ui::fixedText;
using vx::ui::tiledText;
using vx::ui::glyph::kFullBlock;
using vx::ui::glyph::kHorizontal;

namespace {

// The title window: 25 x 80 at row 1, column 1, in black on cyan (0x30).
constexpr Control kTitleLayout[] = {
    //   rows     columns   content                                          colour
    fill(1, 1, 2, 80, kFullBlock, 0x71),
    fill(3, 1, 24, 2, kFullBlock, 0x71),
    fill(22, 2, 22, 2, kFullBlock, 0x31),
    fill(3, 79, 24, 80, kFullBlock, 0x71),
    fill(22, 3, 22, 78, kHorizontal, 0x31),
    fixedText(23, 20, "Business/Personal/Government Address Book", 0x34),
    fill(25, 1, 25, 80, kFullBlock, 0x71),
    tiledText(3, 3, 21, 78, "Vexlor!  ", 0x30),  // the diagonal banner
};

//                                 normal highlight third  hot   hot highlighted
constexpr Colours kBar = colours(0x71, 0x1F, 0x7C, 0x71, 0x1C);
// The arguments follow the column heads above kBar. The high digit of a colour is the background
// and the low digit the text: 0x70 is black on light grey, 0x1F bright white on blue.
constexpr Colours kDropDown = colours(0x70, 0x1F, 0x71, 0x71, 0x74);
// Differs from kDropDown only in the third colour, 0x00 in place of 0x71. The House entry under
// View Government points to it; the House entry under Print Government does not.
constexpr Colours kHouseDropDown = colours(0x70, 0x1F, 0x00, 0x71, 0x74);

// Selection codes -1, -2, ... in this order.
constexpr MenuEntry kMainMenuEntries[] = {
    {0, "Business"},                                   // -1
    {1, "View Files"},                                 // -2
    {2, "Show by &Name"},                              // -3  BusShowByName
    {2, "Show by &Company"},                           // -4  BusShowByCompany
    {1, "Print Files"},                                // -5
    {2, "Labels (6 Line)"},                            // -6
    {3, "One Label..."},                               // -7  BusPrintOneLabel
    {3, "All Labels..."},                              // -8  BusPrintAllLabels
    {2, "Rolodex Cards (3X5)"},                        // -9
    {3, "One Card..."},                                // -10 BusPrintOneCard
    {3, "All Cards..."},                               // -11 BusPrintAllCards
    {0, "Personal"},                                   // -12
    {1, "Show by &Name"},                              // -13 PerShowByName
    {1, "Print &Labels (6 Lines)"},                    // -14
    {2, "One Label..."},                               // -15 PerPrintOneLabel
    {2, "All Labels..."},                              // -16 PerPrintAllLabels
    {1, "Print Rolodex &Cards (3X5)"},                 // -17
    {2, "One Card..."},                                // -18 PerPrintOneCard
    {2, "All Cards..."},                               // -19 PerPrintAllCards
    {0, "Government"},                                 // -20
    {1, "View Government"},                            // -21
    {2, "House", &kHouseDropDown},                     // -22
    {3, "Show List By &Name"},                         // -23 RepShowByName
    {3, "Show List By &Party"},                        // -24 RepShowByParty
    {3, "Show List By &State"},                        // -25 RepShowByState
    {2, "Executive"},                                  // -26
    {3, "Show List By &Department"},                   // -27 ExeShowByDept
    {3, "Show List By &Name"},                         // -28 ExeShowByName
    {2, "Senate"},                                     // -29
    {3, "Show List By &Name"},                         // -30 SenShowByName
    {3, "Show List By &Party"},                        // -31 SenShowByParty
    {3, "Show List By &State"},                        // -32 SenShowByState
    {1, "Print Government"},                           // -33
    {2, "House"},                                      // -34
    {3, "Print &One Label (6 Lines)"},                 // -35 RepPrintOneLabel
    {3, "Print &All Labels (6 Lines)"},                // -36 RepPrintAllLabels
    {2, "Senate"},                                     // -37
    {3, "Print &One Label"},                           // -38 SenPrintOneLabel
    {3, "Print &All Labels"},                          // -39 SenPrintAllLabels
    {0, "E&xit"},                                      // -40 ends the program
};

// Holds only the items that call something, so headings such as Business (-1) and View Files (-2)
// have no row. For example, "Show by &Company" is the fourth entry, its code is -4, and the row
// with -4 calls BusShowByCompany. Rows are found by code, so their order is free, but of two rows
// with one code only the first would be used.
constexpr MenuAction kMainMenuActions[] = {
    {-3, "BusShowByName", BusShowByName},
    {-4, "BusShowByCompany", BusShowByCompany},
    {-7, "BusPrintOneLabel", BusPrintOneLabel},
    {-8, "BusPrintAllLabels", BusPrintAllLabels},
    {-10, "BusPrintOneCard", BusPrintOneCard},
    {-11, "BusPrintAllCards", BusPrintAllCards},
    {-13, "PerShowByName", PerShowByName},
    {-15, "PerPrintOneLabel", PerPrintOneLabel},
    {-16, "PerPrintAllLabels", PerPrintAllLabels},
    {-18, "PerPrintOneCard", PerPrintOneCard},
    {-19, "PerPrintAllCards", PerPrintAllCards},
    {-23, "RepShowByName", RepShowByName},
    {-24, "RepShowByParty", RepShowByParty},
    {-25, "RepShowByState", RepShowByState},
    {-27, "ExeShowByDept", ExeShowByDept},
    {-28, "ExeShowByName", ExeShowByName},
    {-30, "SenShowByName", SenShowByName},
    {-31, "SenShowByParty", SenShowByParty},
    {-32, "SenShowByState", SenShowByState},
    {-35, "RepPrintOneLabel", RepPrintOneLabel},
    {-36, "RepPrintAllLabels", RepPrintAllLabels},
    {-38, "SenPrintOneLabel", SenPrintOneLabel},
    {-39, "SenPrintAllLabels", SenPrintAllLabels},
};

}  // namespace

// help id, rows, columns, placement, colour, frame, titles, controls
const vx::ui::ScreenStructure MainMenuWindow{
    "MainMenu", 25, 80, vx::ui::Placement::at(1, 1), 0x30, vx::ui::Frame{}, {}, kTitleLayout,
};

// The entry "E&xit" stands fortieth and last, which gives it the code -40 that kMainMenuExit
// expects.
const vx::ui::MenuStructure MainMenuBar{"MainMenu", kBar, kDropDown, kMainMenuEntries};

// A view of the constant table, not a copy; the table lives as long as the program, so the span
// stays valid.
std::span<const MenuAction> MainMenuActions() { return kMainMenuActions; }

// The table is a parameter so that the same window and loop can run with other procedures behind
// the items. The span does not own its rows, so they must stay alive until this returns.
void RunMainMenu(std::span<const MenuAction> actions) {
  vx::ui::Window title(MainMenuWindow);  // its scope is the return point
  title.open();
  title.attachMenu(MainMenuBar);
  title.display();
  for (;;) {
    int code = title.accept();
    // Exit is tested before the table is searched, so a row with this code would never be called.
    if (code == kMainMenuExit) break;
    auto action = std::find_if(actions.begin(), actions.end(), [code](const MenuAction& a) { return a.code == code; });
    // A code without a row is ignored and the window is asked again. A procedure that returns
    // normally also leads back to accept, so the menu is ready for the next choice.
    if (action != actions.end() && action->procedure != nullptr) action->procedure();
  }
  // Reached only through Exit. An exception from a procedure, such as the halt RunProgram catches,
  // skips this line and leaves the window to its destructor.
  title.close();
}

// RunProgram calls this once, and ends with code 0 when it returns.
void MainMenu() { RunMainMenu(MainMenuActions()); }
