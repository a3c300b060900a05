// Every window of the program has its topic in the VEXLOR.HLP the build
// made, and every topic there belongs to a window. The windows are found by
// opening them: each road below runs one procedure until it waits for a key,
// and the help id of the innermost window is noted at every key it waits for.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "browse/browse.h"
#include "browse/find_window.h"
#include "data/data_files.h"
#include "forms/forms.h"
#include "platform/isam/keyed_file.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/help_file.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "print/destination.h"
#include "print/preview.h"
#include "print/progress_window.h"
#include "print/selection.h"
#include "print/start_label.h"
#include "shell/globals.h"
#include "shell/messages.h"
#include "tests/data/temp_dir.h"
#include "tests/shell/one_record_in_every_file.h"

namespace {

namespace sc = vx::screen;
namespace ui = vx::ui;

// Notes the help id F1 would show each time the program waits for a key.
class WindowRecorder : public sc::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  // The note comes before the base call, because that call throws when the keys run out; the
  // window waiting at that moment would otherwise be missed.
  int readKey(int timeoutMs) override {
    note();
    return HeadlessTerminal::readKey(timeoutMs);
  }
  // A procedure that polls for a key instead of blocking is noted through here.
  bool keyWaiting() override {
    note();
    return HeadlessTerminal::keyWaiting();
  }
  const std::set<std::string>& helpIds() const { return helpIds_; }

 private:
  // With no window open nothing is noted. A window without a help id adds an empty string, which
  // the test then looks up like any other id.
  void note() {
    if (const ui::Window* window = ui::Runtime::current().innermost()) helpIds_.emplace(window->helpTopic());
  }
  std::set<std::string> helpIds_;
};

// The key is set as the runtime's current key code before the call, not queued in the terminal:
// Ins is how the forms below are told to add a record.
void withPendingKey(int key, void (*procedure)()) {
  ui::Runtime::current().setKeyCode(key);
  procedure();
}

struct Road {
  const char* what;
  std::function<void()> run;
};

// Only builds the list; nothing opens until a road's run is called, after the files have been
// filled.
std::vector<Road> roads() {
  std::vector<Road> all = {
      {"the title and the menu", [] { RunMainMenu(MainMenuActions()); }},
      {"the attached lists of business contact 5",
       [] {
         // The number in the record buffer tells the attached lists whose entries to show. The
         // road's single Esc is for the first list; the second is noted as the keys run out.
         BUS.BUSINESSNUMBER = 5;
         BusShowOLS();
         BusShowPhones();
       }},
      {"the attached lists of personal contact 5",
       [] {
         PER.PERSONALNUMBER = 5;
         PerShowOLS();
         PerShowPhones();
       }},
      {"the destination dialog", PrintDestination},
      {"the start window of sheet stock", [] { vx::print::askStartLabel("Avery 5160", 30); }},
      {"the progress window",
       [] {
         // The window does not wait for a key by itself here, so the road reads one while the
         // window is open and thereby has it noted.
         vx::print::ProgressWindow progress;
         progress.open();
         ui::Runtime::current().readKey();
       }},
      {"the preview",
       [] {
         // The report is closed by the end of the statement, before the preview opens it by name.
         std::ofstream("report.txt") << "a line of a report\n";
         ReportDestination = "report.txt";
         PreviewReport();
       }},
      {"the message window",
       [] {
         MessageLine1 = "A message";
         ShowMessage();
       }},
      {"the file error box",
       [] {
         // The box shows nothing after an operation that ended without error, so an error is set
         // first.
         vx::isam::reportError(vx::isam::kFileNotFound, "NOWHERE.TXT");
         FileErrorDialog("Cannot Locate Selected File");
       }},
  };
  for (void (*list)() : {BusShowByName, BusShowByCompany, PerShowByName, RepShowByName, RepShowByParty,
                         RepShowByState, ExeShowByDept, ExeShowByName, SenShowByName, SenShowByParty, SenShowByState}) {
    all.push_back({"a list view", list});
  }
  for (void (*form)() : {UpdateBusiness, UpdatePersonal, UpdateSenate, UpdateHouse, UpdateExec, BusUpdateOLS,
                         PerUpdateOLS, BusUpdatePhones, PerUpdatePhones}) {
    // The pointer is captured by value, as the loop variable is gone by the time the road runs.
    all.push_back({"a form adding a record", [form] { withPendingKey(sc::kIns, form); }});
  }
  for (void (*selection)() : {BusSelectForLabel, BusSelectForCard, PerSelectForLabel, PerSelectForCard,
                              SenSelectForLabel, RepSelectForLabel}) {
    all.push_back({"a selection list", selection});
  }
  all.push_back({"the find window of a list", [] { vx::browse::askFindText(); }});
  return all;
}

// Each road gets an Esc, which leaves most windows; the others wait until
// the keys run out.
std::set<std::string> helpIdsOfEveryWindow() {
  // Declared first and so destroyed last, after the runtime and the terminal it refers to.
  vx::testing::TempDir dir;
  WindowRecorder terminal(25, 80);
  ui::Runtime runtime(terminal);
  ClearRecordBuffers();
  // A list with no records may open its form at once, and the list's own window would then not be
  // the one that waits.
  vx::testing::oneRecordInEveryFile();
  for (const Road& road : roads()) {
    terminal.addKey(sc::kEsc);
    try {
      road.run();
    } catch (const sc::ScriptExhausted&) {
      // The exception can leave a road in the middle of its work, so uncommitted changes are
      // undone before the next road starts.
      vx::isam::rollback();
    }
  }
  // The files are shared by the whole program and outlive this function, so they are closed while
  // their directory still exists.
  for (const DataFile& f : DataFiles()) f.file->close();
  return terminal.helpIds();
}

TEST(HelpCatalogue, EveryWindowHasATopicAndEveryTopicAWindow) {
  std::optional<ui::HelpFile> help = ui::HelpFile::read(VEXLOR_HELP_FILE);
  ASSERT_TRUE(help.has_value()) << VEXLOR_HELP_FILE;
  const std::vector<std::string> topics = help->ids();
  // Runs every road once; both loops below use this one set, the first looking for windows without
  // a topic, the second for topics without a window.
  const std::set<std::string> windows = helpIdsOfEveryWindow();

  for (const std::string& id : windows) {
    const ui::HelpTopic* topic = help->find(id);
    EXPECT_NE(topic, nullptr) << "no topic for the window " << (id.empty() ? "(without a help id)" : id);
    // Goes on with the next id, so one run reports all missing topics and a null topic is never
    // read.
    if (topic == nullptr) continue;
    EXPECT_FALSE(topic->title.empty()) << id;
    EXPECT_FALSE(topic->lines.empty()) << id;
  }
  for (const std::string& id : topics) EXPECT_TRUE(windows.contains(id)) << "no window has the topic " << id;
}

}  // namespace
