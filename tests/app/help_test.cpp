// F1 in the real program: the title screen, a drop-down, a list view and a
// form show their own topics of the VEXLOR.HLP the build made, and each
// comes back as it was when the help closes.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/start_up.h"
#include "data/data_files.h"
#include "platform/isam/keyed_file.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/help_file.h"
#include "tests/data/temp_dir.h"
#include "tests/screen/frames_terminal.h"
#include "tests/screen/key_script.h"

namespace {

namespace sc = vx::screen;
using vx::testing::FramesTerminal;
using vx::testing::Keys;
using vx::testing::sameScreen;

constexpr int kF10 = sc::kF1 + 9;

bool shows(const sc::CellScreen& screen, std::string_view text) {
  for (int row = 0; row < screen.rows(); ++row) {
    if (sc::rowText(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// A key script that remembers where F1 was pressed: help(id) presses F1 and
// Esc, and the frames around them are checked afterwards: the help window
// shows that topic's title and first line, and then the screen is back.
class HelpRoad {
 public:
  HelpRoad& operator<<(const Keys& more) {
    keys_ << more;
    return *this;
  }
  HelpRoad& help(std::string_view id) {
    helps_.push_back({keys_.steps.size(), std::string(id)});
    keys_ << sc::kF1 << sc::kEsc;
    return *this;
  }

  ~HelpRoad() {
    for (const DataFile& f : DataFiles()) {
      if (f.file->isOpen()) f.file->close();
    }
  }

  // Runs the program on the keys, in a directory of its own.
  void run() {
    FramesTerminal terminal(25, 80, keys_.steps);
    EXPECT_THROW(RunProgram(terminal), sc::ScriptExhausted);
    ASSERT_EQ(terminal.frames().size(), keys_.steps.size() + 1);
    std::optional<vx::ui::HelpFile> file = vx::ui::HelpFile::read(VEXLOR_HELP_FILE);
    ASSERT_TRUE(file.has_value());
    for (const Help& h : helps_) {
      const vx::ui::HelpTopic* topic = file->find(h.id);
      ASSERT_NE(topic, nullptr) << h.id;
      const sc::CellScreen& before = terminal.frames()[h.at];
      const sc::CellScreen& help = terminal.frames()[h.at + 1];
      EXPECT_TRUE(shows(help, " " + topic->title + " ")) << h.id;
      EXPECT_TRUE(shows(help, topic->lines.front())) << h.id;
      EXPECT_FALSE(shows(before, topic->lines.front())) << h.id;
      EXPECT_TRUE(sameScreen(terminal.frames()[h.at + 2], before)) << h.id << ": not put back as it was";
    }
  }

 private:
  struct Help {
    std::size_t at;  // the frame waiting for F1
    std::string id;
  };
  vx::testing::TempDir dir_;
  Keys keys_;
  std::vector<Help> helps_;
};

TEST(ProgramHelp, TheTitleScreenAndAnOpenDropDownShowTheMainMenuTopic) {
  HelpRoad road;
  road.help("MainMenu");
  road << (Keys() << kF10 << sc::kEnter);  // Business opened
  road.help("MainMenu");
  road << (Keys() << sc::kEnter << sc::kDown);  // View Files opened, Show by Company highlighted
  road.help("MainMenu");
  road.run();
}

// Business, View Files, Show by Name on an empty directory: the list opens
// the form at once to add the first contact. The first name is half typed
// when F1 is pressed; after the help the typing goes on and the contact is
// stored, then F1 on the list shows the list's own topic.
TEST(ProgramHelp, AFormKeepsWhatWasTypedAndTheListShowsItsOwnTopic) {
  HelpRoad road;
  road << (Keys() << kF10 << sc::kEnter << sc::kEnter << sc::kEnter << sc::kTab << "An");
  road.help("UpdateBusiness");
  road << (Keys() << "n" << sc::kTab << "Smith" << sc::altLetter('o'));
  road.help("BusShowByName");
  road.run();
  ASSERT_EQ(BUSINESS.records(), 1);
  vx::isam::set(BUS.BUSINESSNAMEKEY);
  BUSINESS.next();
  EXPECT_EQ(BUS.FIRSTNAME.clipped(), "Ann");
  EXPECT_EQ(BUS.LASTNAME.clipped(), "Smith");
}

}  // namespace
