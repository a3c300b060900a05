// The list driver: scrolls, pages and fills a list field over a keyed file in
// the order of one key, and talks to its procedure through action codes. The
// procedure calls step() in a loop and does what each code asks:
//
//   1 kBuildRow        compose the row of the record in the buffer into the row string
//   2 kControlAccepted a field or button was completed (window.field(), keyCode());
//                      the highlighted record has been re-read and is current
//   3 kListEmpty       no record to show; none is current
//   4 kRangeCheck      is the record just read in range? When it is not, the
//                      procedure reads the previous record: the driver sees the
//                      key position move and takes the range as ended there
//   5 kPositionFirst   position the file so that next() reads the first record
//   6 kPositionLast    position the file so that previous() reads the last record
//   7 kReadFailed      a read failed (the file manager's error tells why): the
//                      procedure reports it. A damaged record is passed and the
//                      page goes on after it; any other failure ends the page
//                      there. Reported once per page.
//
// Up/Down move the highlight a row (the page scrolls at its edges), PgUp/PgDn a
// page, Ctrl-PgUp and Home refill from the first record, Ctrl-PgDn and End from
// the last; the mouse wheel moves a row. A click highlights a row; a double
// click (4002) on a row and every other key end the list field (2).
//
// With list_flag::kTypeAhead, printable characters typed on the list (not
// with Alt) collect into a text shown in the window's bottom frame row
// ("Find: Ash"), and the highlight goes to the first record in key order
// whose first key component starts with it (the file manager's positioning,
// so a jump costs what a page costs). When none does, the highlight stays,
// the text says so and the terminal beeps. Backspace shortens the text; a
// pause of a second, or any other key, ends it and gives the frame back.
//
// Pages are read with memos off, each from the key position of a row on screen
// (never from the start of the file), so a page costs the same on any size of
// file. After 2 the page is built again around the file's current record (the
// record a form wrote) or, when none is current, around the highlighted row's
// position (a deleted record's successor takes its place).
#pragma once

#include <span>
#include <string>

#include "platform/isam/keyed_file.h"
#include "platform/ui/row_queue.h"
#include "platform/ui/window.h"

namespace vx::ui {

enum ListAction : int {
  kBuildRow = 1,
  kControlAccepted = 2,
  kListEmpty = 3,
  kRangeCheck = 4,
  kPositionFirst = 5,
  kPositionLast = 6,
  kReadFailed = 7,
};

constexpr int kNoLocator = 0;  // the only locator there is: none

namespace list_flag {
constexpr unsigned kNone = 0;
// The highlighted record of action 2 is re-read without its memo too.
constexpr unsigned kMemoOff = 1u << 0;
// Printable characters typed on the list move the highlight to the first row
// whose first key component starts with them (TypeAhead below).
constexpr unsigned kTypeAhead = 1u << 1;
}  // namespace list_flag

class ListDriver {
 public:
  // The row string is the procedure's: it builds a row there for action 1.
  ListDriver(Window& window, std::span<const char> rowString);
  ListDriver(const ListDriver&) = delete;
  ListDriver& operator=(const ListDriver&) = delete;

  // The first step asks 5 and fills the first page.
  void start(int listField, int locatorField = kNoLocator, unsigned flags = list_flag::kNone);
  // The next action for the procedure; 0 when the driver is not started.
  int step(isam::KeyedFile& file, isam::Key key, RowQueue& rows);
  void close();

 private:
  enum class Phase { kIdle, kFill, kAwaitRange, kAwaitRow, kAccept, kControlAfterReport, kAfterControl, kAfterEmpty };
  enum class From { kFirst, kLast, kAnchor };
  enum class Job { kTop, kBottom, kAround, kPageDown, kPageUp, kRowDown, kRowUp };

  // One read of consecutive records in one direction.
  struct Pass {
    From from = From::kFirst;
    std::string anchor;       // the key position reads start from
    bool skipAnchor = false;  // the record at the anchor is on the page already
    bool forward = true;
    int wanted = 0;  // rows; -1: as many as the page has room for
    int got = 0;
    bool started = false;
    bool ended = false;
  };

  int run();
  int accept();
  enum class Typed { kNotTyping, kTaken, kRefill };
  Typed typeAhead(int key);
  Typed jumpToTyped();
  void showTyped(bool matched);
  void endTypeAhead();
  void begin(Job job, int highlight);
  void beginAround(const std::string& position, int highlight);
  bool beginNavigation(int key);
  int finish();
  void takeRow();
  bool highlightClicked();
  bool rereadHighlighted();  // false when the read failed for another reason than the record being gone
  void resynchronise();

  Window& window_;
  std::span<const char> rowString_;
  int listField_ = 0;
  int listRow_ = 0;  // the list field's first row inside the window
  int pageRows_ = 1;
  unsigned flags_ = 0;

  isam::KeyedFile* file_ = nullptr;
  isam::Key key_{nullptr, 0};
  RowQueue* rows_ = nullptr;

  Phase phase_ = Phase::kIdle;
  Job job_ = Job::kTop;
  Pass passes_[2];
  int passCount_ = 0;
  int passIndex_ = 0;
  int highlight_ = 0;    // the highlighted row's index when the job began
  bool reported_ = false;  // a failed read of this page has been handed to the procedure
  bool rereadFailed_ = false;
  std::string reading_;  // key position of the record the procedure is looking at
  std::string typed_;    // the type-ahead text
};

}  // namespace vx::ui
