// Window: typing in entries and memo boxes, and choosing options by mouse.
//
// While the focus is in an entry or a memo box, an editor holds what is typed;
// the window's shown text and the bound variable take it when the focus leaves
// the field, however it leaves (completion, a button, a click elsewhere).
#include <algorithm>

#include "platform/screen/key_codes.h"
#include "platform/ui/padded_text.h"
#include "platform/ui/window.h"

namespace vx::ui {

namespace sc = vx::screen;

namespace {

bool isEditingKind(ControlKind kind) { return kind == ControlKind::kEntry || kind == ControlKind::kMemo; }

bool isTyped(int key) { return sc::isCharacter(key) || key == sc::kUnmappableCharacter; }

bool isEntryKey(int key) {
  switch (key) {
    case sc::kBackspace: case sc::kDel: case sc::kLeft: case sc::kRight: case sc::kHome: case sc::kEnd:
    case sc::kCtrlLeft: case sc::kCtrlRight: case sc::kIns:
      return true;
    default:
      return isTyped(key);
  }
}

bool isMemoKey(int key) {
  switch (key) {
    case sc::kEnter: case sc::kBackspace: case sc::kDel: case sc::kLeft: case sc::kRight: case sc::kUp:
    case sc::kDown: case sc::kHome: case sc::kEnd: case sc::kPgUp: case sc::kPgDn: case sc::kCtrlHome:
    case sc::kCtrlEnd: case sc::kIns:
      return true;
    default:
      return isTyped(key);
  }
}

}  // namespace

bool Window::editable(int field) const {
  if (!enterable(field)) return false;
  const Control& c = controlOf(state(field));
  return isEditingKind(c.kind) && !(c.attributes & attr::kDisplayOnly);
}

EntryEditor Window::entryEditorFor(const FieldState& f) const {
  const Control& c = controlOf(f);
  return EntryEditor(c.picture, c.attributes, f.shown, fieldWidth(f));
}

MemoEditor Window::memoEditorFor(const FieldState& f) const {
  const Control& c = controlOf(f);
  std::size_t capacity = f.binding.columns();
  return MemoEditor(f.shown, c.rows, c.cols, capacity, !(c.attributes & attr::kOverwrite));
}

void Window::followFocus() {
  if (editing_ != 0 && editing_ == next_) return;
  finishEditing();
  if (!editable(next_)) return;
  const FieldState& f = state(next_);
  if (controlOf(f).kind == ControlKind::kEntry) {
    entryEditor_.emplace(entryEditorFor(f));
    entryScroll_ = 0;
  } else {
    memoEditor_.emplace(memoEditorFor(f));
  }
  editing_ = next_;
}

void Window::finishEditing() {
  int field = editing_;
  editing_ = 0;
  if (validField(field)) {
    FieldState& f = state(field);
    if (entryEditor_ && entryEditor_->changed()) {
      f.shown = entryEditor_->finished();
      f.edited = true;
    }
    if (memoEditor_ && memoEditor_->changed()) {
      f.shown = memoEditor_->text();
      f.edited = true;
    }
    writeVariable(f);
  }
  entryEditor_.reset();
  memoEditor_.reset();
  entryScroll_ = 0;
}

std::string Window::currentText(int field) const {
  if (field == editing_ && entryEditor_) return entryEditor_->text();
  if (field == editing_ && memoEditor_) return memoEditor_->text();
  return state(field).shown;
}

bool Window::requiredBlank(int field) const {
  const Control& c = controlOf(state(field));
  if (!isEditingKind(c.kind) || !(c.attributes & attr::kRequired)) return false;
  std::string text = currentText(field);
  if (c.kind == ControlKind::kMemo) return isBlank(text);
  return entryBlank(c.picture, text);
}

// Enter, Tab and the like: a blank required field is not left.
bool Window::leave(int field, int next) {
  if (requiredBlank(field)) {
    runtime_.beep();
    return false;
  }
  return complete(field, next);
}

std::optional<bool> Window::handleEditing(int key) {
  if (!enterable(next_)) return std::nullopt;
  ControlKind kind = controlOf(state(next_)).kind;
  if (kind == ControlKind::kEntry) return handleEntryKey(next_, key);
  if (kind == ControlKind::kMemo) return handleMemoKey(next_, key);
  return std::nullopt;
}

std::optional<bool> Window::handleEntryKey(int field, int key) {
  switch (key) {
    case sc::kEnter:
    case sc::kTab:
    case sc::kDown:
      return leave(field, stepFocus(field, 1));
    case sc::kShiftTab:
    case sc::kUp:
      return leave(field, stepFocus(field, -1));
    default:
      break;
  }
  if (!isEntryKey(key)) return std::nullopt;
  if (!entryEditor_ || editing_ != field) return displayOnlyKey(field, key);
  EntryEditor& editor = *entryEditor_;
  switch (key) {
    case sc::kUnmappableCharacter: runtime_.beep(); break;
    case sc::kBackspace: editor.backspace(); break;
    case sc::kDel: editor.erase(); break;
    case sc::kLeft: editor.left(); break;
    case sc::kRight: editor.right(); break;
    case sc::kHome: editor.home(); break;
    case sc::kEnd: editor.end(); break;
    case sc::kCtrlLeft: editor.wordLeft(); break;
    case sc::kCtrlRight: editor.wordRight(); break;
    case sc::kIns: editor.toggleInsert(); break;
    default:
      switch (editor.type(static_cast<uint8_t>(key))) {
        case EntryEditor::Typed::kRefused:
          runtime_.beep();
          break;
        case EntryEditor::Typed::kFilled:
          if (controlOf(state(field)).attributes & attr::kAutoAdvance) return leave(field, stepFocus(field, 1));
          break;
        case EntryEditor::Typed::kTaken:
          break;
      }
  }
  scrollToCursor();
  return false;
}

// An entry narrower than its picture shows the part of its text around the
// cursor, and no blank columns on the right while text is hidden on the left
// (after a deletion). Past the last place the cursor stands just after the
// entry, as it does after an entry shown whole.
void Window::scrollToCursor() {
  if (!entryEditor_ || !validField(editing_)) return;
  const FieldState& f = state(editing_);
  int shown = shownWidth(f);
  int cursor = entryEditor_->cursor();
  int end = static_cast<int>(clipped(entryEditor_->text()).size());
  if (cursor < entryScroll_) entryScroll_ = cursor;
  if (cursor >= entryScroll_ + shown) entryScroll_ = cursor - shown + 1;
  entryScroll_ = std::min(entryScroll_, std::max(cursor, end) - shown + 1);
  entryScroll_ = std::clamp(entryScroll_, 0, std::max(fieldWidth(f) - shown, 0));
}

// A display-only entry is shown, never changed. A character typed while it has
// the focus (a form's action message, before the first field) goes on to the
// next field when that takes typing or is an option group (Space chooses), so
// the user can start at once.
std::optional<bool> Window::displayOnlyKey(int field, int key) {
  if (!isTyped(key)) return false;
  int next = stepFocus(field, 1);
  bool group = next != 0 && controlOf(state(next)).kind == ControlKind::kOptionGroup;
  if (next == 0 || next == field || !(editable(next) || group)) {
    runtime_.beep();
    return false;
  }
  next_ = next;
  followFocus();
  if (group) return std::nullopt;  // the group takes the key as its own
  return handleEditing(key);
}

std::optional<bool> Window::handleMemoKey(int field, int key) {
  if (key == sc::kTab) return leave(field, stepFocus(field, 1));
  if (key == sc::kShiftTab) return leave(field, stepFocus(field, -1));
  if (!isMemoKey(key)) return std::nullopt;
  if (!memoEditor_ || editing_ != field) {  // display-only
    if (isTyped(key) || key == sc::kEnter) runtime_.beep();
    return false;
  }
  MemoEditor& editor = *memoEditor_;
  switch (key) {
    case sc::kEnter:
      if (!editor.newLine()) runtime_.beep();
      break;
    case sc::kUnmappableCharacter: runtime_.beep(); break;
    case sc::kBackspace: editor.backspace(); break;
    case sc::kDel: editor.erase(); break;
    case sc::kLeft: editor.left(); break;
    case sc::kRight: editor.right(); break;
    case sc::kUp: editor.up(); break;
    case sc::kDown: editor.down(); break;
    case sc::kHome: editor.home(); break;
    case sc::kEnd: editor.end(); break;
    case sc::kPgUp: editor.pageUp(); break;
    case sc::kPgDn: editor.pageDown(); break;
    case sc::kCtrlHome: editor.top(); break;
    case sc::kCtrlEnd: editor.bottom(); break;
    case sc::kIns: editor.toggleInsert(); break;
    default:
      if (!editor.type(static_cast<uint8_t>(key))) runtime_.beep();
  }
  return false;
}

// A click in an entry or memo box moves the focus there, and the cursor to
// the cell clicked.
bool Window::clickInto(int field, int row, int col) {
  next_ = field;
  followFocus();
  if (editing_ != field) return false;
  if (entryEditor_) {
    entryEditor_->moveToColumn(entryScroll_ + col);
    scrollToCursor();
  }
  if (memoEditor_) memoEditor_->moveToCell(row, col);
  return false;
}

// The option group and option under the mouse; field 0 when none.
Window::OptionHit Window::optionAt(screen::MousePos mouse) const {
  for (int field = 1; field <= lastField(); ++field) {
    const FieldState& f = state(field);
    for (std::size_t i = 0; i < f.options.size(); ++i) {
      const Control& option = structure_.controls[static_cast<std::size_t>(f.options[i])];
      int width = 4 + static_cast<int>(option.text.size());  // "(•) " and the text
      int col = screenCol(option.col);
      if (mouse.row == screenRow(option.row) && mouse.col >= col && mouse.col < col + width) {
        return OptionHit{field, static_cast<int>(i)};
      }
    }
  }
  return OptionHit{};
}

// A click on an option takes it; the focus stays on its group.
bool Window::clickOption(OptionHit hit) {
  if (!enterable(hit.field)) return false;
  FieldState& f = state(hit.field);
  f.choice = hit.option;
  takeChoice(f);
  return complete(hit.field, hit.field);
}

void Window::takeChoice(FieldState& f) {
  const Control& option = structure_.controls[static_cast<std::size_t>(f.options[static_cast<std::size_t>(f.choice)])];
  f.shown.assign(option.text.substr(0, f.binding.columns()));
  f.shown.resize(f.binding.columns(), ' ');
  f.edited = true;
}

// --- Drawing ------------------------------------------------------------------

void Window::drawEntry(Painter& painter, int field, uint8_t attr, bool focused) {
  const FieldState& f = state(field);
  int row = screenRow(controlOf(f).row);
  int col = screenCol(controlOf(f).col);
  std::string text = f.shown;
  int cursor = 0;
  int first = 0;  // the first column shown: the start, unless it is being edited
  if (editing_ == field && entryEditor_) {
    text = entryEditor_->text();
    cursor = entryEditor_->cursor();
    first = entryScroll_;
  } else if (focused && editable(field)) {
    EntryEditor fresh = entryEditorFor(f);
    text = fresh.text();
    cursor = fresh.cursor();
  }
  text.resize(static_cast<std::size_t>(fieldWidth(f)), ' ');
  painter.text(row, col, std::string_view(text).substr(static_cast<std::size_t>(first),
                                                       static_cast<std::size_t>(shownWidth(f))), attr);
  if (focused && editable(field)) showCursor(row, col + cursor - first);
}

void Window::drawMemo(Painter& painter, int field, uint8_t attr, bool focused) {
  const FieldState& f = state(field);
  const Control& c = controlOf(f);
  int row = screenRow(c.row);
  int col = screenCol(c.col);
  std::optional<MemoEditor> fresh;
  const MemoEditor* editor = editing_ == field && memoEditor_ ? &*memoEditor_ : nullptr;
  if (editor == nullptr) editor = &fresh.emplace(memoEditorFor(f));
  const std::string& text = editor->text();
  const std::vector<MemoLine>& lines = editor->lines();
  for (int r = 0; r < c.rows; ++r) {
    std::size_t index = static_cast<std::size_t>(editor->topLine() + r);
    std::string line = index < lines.size() ? text.substr(lines[index].start, lines[index].length) : "";
    line.resize(static_cast<std::size_t>(std::max(c.cols, 0)), ' ');
    painter.text(row + r, col, line, attr);
  }
  if (focused && editable(field)) showCursor(row + editor->cursorRow(), col + editor->cursorCol());
}

void Window::showCursor(int row, int col) {
  if (runtime_.innermost() != this) return;
  runtime_.screen().cursorVisible = true;
  runtime_.screen().cursorRow = row;
  runtime_.screen().cursorCol = col;
}

}  // namespace vx::ui
