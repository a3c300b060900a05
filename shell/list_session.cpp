/*
 * Runs a list window as a loop over the list driver. Each step yields an action: row building and
 * failed reads are dealt with here, the others go to the caller's perform, whose false ends the
 * loop. Row text passes through row_, which the session and the driver share.
 */
#include "shell/list_session.h"

#include <algorithm>
#include <string>

#include "shell/file_open.h"
#include "shell/messages.h"

namespace vx::shell {

namespace {

// The list goes on without what it could not read; the box says what it was.
void reportReadFailure(isam::KeyedFile& file) {
  if (file.readPastDamage()) {
    FileErrorDialog("A damaged record is left out; run vexlor-data rebuild --salvage");
  } else if (isam::errorCode() == isam::kFileLocked) {
    FileErrorDialog("Another station holds the file; try again");
  } else {
    const std::string detail = isam::errorDetail();
    FileErrorDialog(detail.empty() ? "Records could not be read" : detail);
  }
}

}  // namespace

// row_ takes its width from the list control and driver_ is given both, so window_, row_ and
// driver_ must stay declared in this order.
ListSession::ListSession(const ui::ScreenStructure& structure, int listField)
    : listField_(listField),
      window_(structure),
      row_(static_cast<std::size_t>(window_.control(listField).cols), ' '),
      driver_(window_, row_) {
  window_.bind({rows_});
}

void ListSession::run(isam::KeyedFile& file, isam::Key key, std::string (*row)(), const Perform& perform,
                      unsigned listFlags) {
  if (!EnsureFileOpen(file)) return;  // in use by another station: the user is back where the list was called
  rows_.clear();
  window_.open();
  window_.display();
  driver_.start(listField_, ui::kNoLocator, listFlags);
  for (;;) {
    const int action = driver_.step(file, key, rows_);
    if (action == ui::kBuildRow) {
      buildRow(row);
    } else if (action == ui::kReadFailed) {
      // A failed read does not end the loop, and perform is not told of it.
      reportReadFailure(file);
    } else if (!perform(action)) {
      break;
    }
  }
  driver_.close();
  rows_.clear();
}

void ListSession::clearRow() { std::fill(row_.begin(), row_.end(), ' '); }

void ListSession::buildRow(std::string (*row)()) {
  std::string text = row();
  // Fits the text to the list width: at 40 columns, 25 characters gain 15 blanks and 50 are cut to
  // 40. The copy then fills row_ in place without changing its size.
  text.resize(row_.size(), ' ');
  std::copy(text.begin(), text.end(), row_.begin());
}

}  // namespace vx::shell
