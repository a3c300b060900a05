// Driving whole record forms in the headless runtime: each test in its own
// directory with all seven data files open, keys in, then the screen the form
// waited on and the files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/file_open.h"
#include "shell/globals.h"
#include "data/data_files.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "platform/ui/screen_structure.h"
#include "tests/data/temp_dir.h"
#include "tests/screen/station_terminal.h"

namespace vx::forms::testing {

namespace sc = vx::screen;
namespace isam = vx::isam;

inline const int kOk = sc::altLetter('o');  // presses Ok from any field
constexpr std::chrono::milliseconds kShortLockWait{200};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRecordBuffers();
    MessageLine1.clear();
    MessageLine2.clear();
    MessageLine3.clear();
    isam::setLockWait(kShortLockWait);  // another station's lock is met at once in these tests
    for (const DataFile& f : DataFiles()) EnsureFileOpen(*f.file);
  }
  void TearDown() override {
    isam::rollback();
    for (const DataFile& f : DataFiles()) f.file->close();
    isam::setLockWait(isam::kDefaultLockWait);
  }
  // Empty data files and buffers again, for the next case of a table.
  void freshFiles() {
    TearDown();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
    SetUp();
  }

  // Runs a form with the pending key code the list leaves. True when it
  // returned, false when it was still waiting for a key after the script.
  bool run(void (*form)(), int pendingKey, const std::vector<sc::KeyStep>& keys = {}) {
    terminal.addKeys(keys);
    runtime.setKeyCode(pendingKey);
    try {
      form();
      return true;
    } catch (const sc::ScriptExhausted&) {
      isam::rollback();  // as when the program stops: a unit not committed is undone
      return false;
    }
  }

  // A cell of the last screen shown, at row, col (from 1) of a centred window.
  const sc::Cell& cell(int windowRows, int windowCols, int row, int col) const {
    vx::ui::ScreenStructure probe{"", windowRows, windowCols, vx::ui::Placement::centre(), 0x70, {}, {}, {}};
    vx::ui::Origin o = vx::ui::placeWindow(probe, 25, 80);
    return terminal.shown().at(o.row + row - 2, o.col + col - 2);
  }
  std::string text(int windowRows, int windowCols, int row, int col, int width) const {
    std::string out;
    for (int i = 0; i < width; ++i) out += cell(windowRows, windowCols, row, col + i).utf8();
    return out;
  }
  // Whether any row of the last screen shown holds the text.
  bool shows(std::string_view wanted) const {
    const sc::CellScreen& s = terminal.shown();
    for (int r = 0; r < s.rows(); ++r) {
      std::string row;
      for (int c = 0; c < s.cols(); ++c) row += s.at(r, c).utf8();
      if (row.find(wanted) != std::string::npos) return true;
    }
    return false;
  }

  vx::testing::TempDir dir;
  vx::testing::StationTerminal terminal{25, 80};
  vx::ui::Runtime runtime{terminal};
};

// Reads the first record at the buffer's value of the key and makes it
// current, as a list does before it calls a form.
inline void readCurrent(isam::Key key) {
  isam::setFrom(key);
  key.file->next();
  ASSERT_EQ(isam::errorCode(), 0);
}

}  // namespace vx::forms::testing
