#include "platform/ui/window.h"

#include <algorithm>
#include <cstring>

#include "platform/screen/key_codes.h"
#include "platform/text/columns.h"
#include "platform/ui/padded_text.h"
#include "platform/ui/picture.h"

namespace vx::ui {

namespace sc = vx::screen;

namespace {

// Whether an option group's variable holds this option's text (cut to the
// variable's length, trailing blanks ignored).
bool holdsOption(std::string_view value, std::string_view option) {
  // A 3-character variable holding "Mon" matches the option "Monday". The blank test comes first,
  // so a blank variable matches nothing, not even an option with blank text.
  return !isBlank(value) && clipped(value) == clipped(option.substr(0, value.size()));
}

}  // namespace

Window::Window(const ScreenStructure& structure) : Window(Runtime::current(), structure) {}

Window::Window(Runtime& runtime, const ScreenStructure& structure) : runtime_(runtime), structure_(structure) {
  const auto& controls = structure_.controls;
  fieldOfControl_.assign(controls.size(), 0);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    if (c.kind == ControlKind::kOption) {
      // An option joins the field made last, and only if that is an option group. Prompts may
      // stand between the two, but another field there would leave the option without a group.
      if (!fields_.empty() && controlOf(fields_.back()).kind == ControlKind::kOptionGroup) {
        fields_.back().options.push_back(static_cast<int>(i));
        fieldOfControl_[i] = lastField();
      }
      continue;
    }
    if (!isField(c.kind)) continue;
    FieldState f;
    f.control = static_cast<int>(i);
    f.label = parseHotText(c.text);
    fields_.push_back(std::move(f));
    fieldOfControl_[i] = lastField();
  }
  // All fields start enabled, so this gives field 1, or 0 when the structure has no fields.
  next_ = stepFocus(0, 1);
}

Window::~Window() { close(); }

const Control& Window::controlOf(const FieldState& f) const {
  return structure_.controls[static_cast<std::size_t>(f.control)];
}

void Window::bind(std::initializer_list<Binding> variables) {
  auto variable = variables.begin();
  for (FieldState& f : fields_) {
    if (variable == variables.end()) break;
    // A button is passed over without using up a variable, so the variables are listed as if the
    // buttons were not there.
    if (!takesVariable(controlOf(f).kind)) continue;
    f.binding = *variable++;
    readVariable(f);
  }
}

void Window::attachMenu(const MenuStructure& menu) {
  menu_ = std::make_unique<MenuBar>(menu);
  if (open_) draw();
}

// --- Opening and closing ----------------------------------------------------

void Window::open() {
  if (open_) return;
  origin_ = placeWindow(structure_, runtime_.screenRows(), runtime_.screenCols());
  // The copy must be taken before draw() paints over those cells. The window is also pushed before
  // it is drawn, because showCursor does nothing unless this window is the innermost.
  under_ = runtime_.screen();
  open_ = true;
  runtime_.pushWindow(this);
  draw();
}

bool Window::restoreUnder() {
  sc::CellScreen& screen = runtime_.screen();
  if (under_.rows() != screen.rows() || under_.cols() != screen.cols()) return false;
  for (int r = 0; r < structure_.rows; ++r) {
    for (int c = 0; c < structure_.cols; ++c) {
      int row = screenRow(r + 1);
      int col = screenCol(c + 1);
      // Only the cells under this window are put back. A part of the window that lies off the
      // screen has no cells and is skipped.
      if (screen.contains(row, col)) screen.at(row, col) = under_.at(row, col);
    }
  }
  screen.cursorVisible = under_.cursorVisible;
  screen.cursorRow = under_.cursorRow;
  screen.cursorCol = under_.cursorCol;
  return true;
}

void Window::close() {
  if (!open_) return;
  // Asked before removeWindow takes this window out. The saved cells are used only when no other
  // window lies above, since putting them back would cut a hole in that window.
  bool wasInnermost = runtime_.innermost() == this;
  runtime_.removeWindow(this);
  open_ = false;
  // What lay below was taken in another screen mode: paint the rest again instead.
  if (!wasInnermost || !restoreUnder()) runtime_.redrawAll();
}

// --- Variables ----------------------------------------------------------------

int Window::fieldWidth(const FieldState& f) const {
  const Control& c = controlOf(f);
  if (c.kind == ControlKind::kEntry) {
    int width = pictureWidth(c.picture);
    return width > 0 ? width : static_cast<int>(f.binding.columns());
  }
  return static_cast<int>(f.binding.columns());
}

// An entry declared narrower than its picture shows that many columns.
int Window::shownWidth(const FieldState& f) const {
  int width = fieldWidth(f);
  const Control& c = controlOf(f);
  return c.kind == ControlKind::kEntry && c.cols > 0 ? std::min(c.cols, width) : width;
}

void Window::readVariable(FieldState& f) {
  if (editing_ != 0 && &state(editing_) == &f) {
    editing_ = 0;
    entryEditor_.reset();
    memoEditor_.reset();
  }
  std::span<char> text = f.binding.text();
  f.shown.assign(text.data(), text.size());
  if (f.binding.isNumber()) f.shown = formatNumber(controlOf(f).picture, f.binding.number());
  f.edited = false;
  if (controlOf(f).kind == ControlKind::kOptionGroup) {
    f.choice = 0;
    for (std::size_t i = 0; i < f.options.size(); ++i) {
      std::string_view option = structure_.controls[static_cast<std::size_t>(f.options[i])].text;
      if (holdsOption(std::string_view(f.shown).substr(0, f.binding.columns()), option)) f.choice = static_cast<int>(i);
    }
  }
}

void Window::writeVariable(FieldState& f) {
  if (!f.edited) return;
  f.edited = false;
  if (f.binding.isNumber()) {
    f.binding.setNumber(entryNumber(f.shown));
    f.shown = formatNumber(controlOf(f).picture, f.binding.number());
    return;
  }
  std::span<char> text = f.binding.text();
  std::string_view shown = text::cutToBytes(f.shown, text.size());
  std::size_t n = shown.size();
  std::memcpy(text.data(), shown.data(), n);
  std::memset(text.data() + n, ' ', text.size() - n);
}

// --- Steering -------------------------------------------------------------------

void Window::setFrameNote(std::string_view text, uint8_t attr) {
  const int room = std::max(structure_.cols - 2 * (kFrameNoteCol - 1), 0);
  frameNote_.assign(text.substr(0, static_cast<std::size_t>(room)));
  frameNoteAttr_ = attr;
  draw();
}

void Window::display(int first, int last) {
  if (first == 0 && last == 0) {
    first = 1;
    last = lastField();
  } else if (last == 0) {
    last = first;
  }
  // The range is cut to the fields that exist, so display(2, 99) reads field 2 to the last one.
  for (int field = std::max(first, 1); field <= std::min(last, lastField()); ++field) readVariable(state(field));
  if (open_) draw();
}

void Window::enable(int first, int last) {
  // Zero does not mean all here, unlike in display(): enable(0) changes no field.
  if (last == 0) last = first;
  for (int field = std::max(first, 1); field <= std::min(last, lastField()); ++field) state(field).enabled = true;
  if (open_) draw();
}

void Window::disable(int first, int last) {
  if (last == 0) last = first;
  // next_ stays put even when its field is disabled here, so code that uses the focus tests
  // enterable(next_) first.
  for (int field = std::max(first, 1); field <= std::min(last, lastField()); ++field) state(field).enabled = false;
  if (open_) draw();
}

bool Window::enabled(int field) const { return enterable(field); }

void Window::select(int field) {
  if (field == 0) {
    selectAll();
    return;
  }
  // Choosing a field ends a select-all pass that is still running.
  acceptingAll_ = false;
  next_ = field;
}

void Window::selectAll() {
  next_ = nextWalkField(1);
  acceptingAll_ = next_ != 0;
}

// The next enterable field after `from` in direction `step`, wrapping; 0 when none.
int Window::stepFocus(int from, int step) const {
  int count = lastField();
  for (int i = 1; i <= count; ++i) {
    // The second "+ count" is needed because a remainder in C++ can be negative. With 5 fields, a
    // step of -1 from field 1 gives -1, then 4, then field 5. The last turn of the loop tries
    // `from` itself, so a lone enterable field is its own successor.
    int field = ((from - 1 + step * i) % count + count) % count + 1;
    if (enterable(field)) return field;
  }
  return 0;
}

// The next field from `from` on that a select-all pass accepts; 0 when none.
int Window::nextWalkField(int from) const {
  // Does not wrap, unlike stepFocus; the 0 past the last field is what ends the pass.
  for (int field = std::max(from, 1); field <= lastField(); ++field) {
    ControlKind kind = controlOf(state(field)).kind;
    if (enterable(field) && kind != ControlKind::kButton && kind != ControlKind::kList) return field;
  }
  return 0;
}

std::string_view Window::helpTopic() const {
  if (menu_ && menu_->active()) return menu_->name();
  return structure_.name;
}

// --- Accept ---------------------------------------------------------------------

int Window::accept() {
  if (!open_) open();
  while (acceptingAll_ && next_ != 0) {
    int field = next_;
    // next_ still names the blank field when the loop breaks, so the key loop below starts in it.
    if (requiredBlank(field)) {
      acceptingAll_ = false;  // stays in the blank required entry
      runtime_.beep();
      break;
    }
    field_ = field;
    // The following field is looked up before returning, so the caller already finds nextField()
    // at 0 when the last one is handed over. Each call of accept() returns one field of the pass
    // and reads no key.
    next_ = nextWalkField(field + 1);
    acceptingAll_ = next_ != 0;
    return field_;
  }
  acceptingAll_ = false;
  followFocus();
  draw();
  for (;;) {
    int key = runtime_.readKey();
    if (menu_) {
      // The menu sees each key before the fields do; a key it neither consumes nor answers with a
      // choice goes on to handleKey.
      MenuBar::Result r = menu_->handleKey(key, runtime_.mouse(), runtime_.screenRows(), runtime_.screenCols());
      if (r.outcome == MenuBar::Outcome::kChosen) {
        // Stores what was typed before the caller acts on the menu item. next_ is left alone, so
        // the next accept() returns to the same field.
        finishEditing();
        field_ = r.code;
        draw();
        return field_;
      }
      if (r.outcome == MenuBar::Outcome::kConsumed) {
        draw();
        continue;
      }
    }
    if (handleKey(key)) {
      finishEditing();
      draw();
      return field_;
    }
    // A key that completed nothing may still have moved next_. This stores the text of the field
    // that was left and opens an editor on the new one if it can be edited.
    followFocus();
    draw();
  }
}

bool Window::complete(int field, int next) {
  // The field being typed in need not be the one completed: a button pressed by its key ends an
  // entry's editing, and that entry is stored here. The writeVariable below then stores an option
  // group's choice, which has no editor.
  finishEditing();
  FieldState& f = state(field);
  writeVariable(f);
  field_ = field;
  next_ = next;
  return true;
}

bool Window::handleKey(int key) {
  if (key == sc::kMouseLeft || key == sc::kMouseSelect) return handleMouse(key);
  // The order of these tests decides who gets a key. A button bound to Esc goes ahead of the
  // focused field, while other button keys wait until that field has had its turn.
  if (key == sc::kEsc && pressButtonByKey(key)) return true;
  // An empty result means the key is not for the editor and the search goes on; false means it was
  // used up without completing the field.
  if (std::optional<bool> completed = handleEditing(key)) return *completed;
  // Reads next_ afresh, since handleEditing may have moved the focus from a display-only entry to
  // an option group that is to take this same key. A false here does not stop the search, so the
  // key is still tried on the buttons.
  if (handleFocused(key)) return true;
  if (key == sc::kEsc && enterable(next_)) return complete(next_, next_);
  if (pressButtonByKey(key)) return true;
  char alt = altKeyLetter(key);
  if (alt != 0) return pressByHotLetter(alt, false);
  return false;
}

bool Window::pressButtonByKey(int key) {
  for (int field = 1; field <= lastField(); ++field) {
    const Control& c = controlOf(state(field));
    // A keyCode of 0 marks a button without a key. Disabled buttons are passed over, so two may
    // share a key while one of them is enabled.
    if (c.kind == ControlKind::kButton && c.keyCode != 0 && c.keyCode == key && enterable(field)) {
      return complete(field, field);
    }
  }
  return false;
}

// Alt+letter: the button with that hot letter is pressed; a prompt's or an
// option group's hot letter enters the field it labels.
bool Window::pressByHotLetter(char letter, bool buttonsOnly) {
  for (int field = 1; field <= lastField(); ++field) {
    const FieldState& f = state(field);
    if (controlOf(f).kind == ControlKind::kButton && f.label.hotLetter() == letter && enterable(field)) {
      return complete(field, field);
    }
  }
  if (buttonsOnly) return false;
  const auto& controls = structure_.controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::kPrompt && controls[i].kind != ControlKind::kOptionGroup) continue;
    if (parseHotText(controls[i].text).hotLetter() != letter) continue;
    // Starts at the label itself because an option group is its own field; a prompt has 0 here and
    // leads to the first enterable field after it. If there is none, the search goes on to the
    // next label with that letter.
    for (std::size_t j = i; j < controls.size(); ++j) {
      int field = fieldOfControl_[j];
      if (field != 0 && enterable(field)) {
        next_ = field;
        // Only the focus moves, so accept() keeps waiting for keys.
        return false;
      }
    }
  }
  return false;
}

bool Window::handleFocused(int key) {
  if (!enterable(next_)) return false;
  int field = next_;
  FieldState& f = state(field);
  ControlKind kind = controlOf(f).kind;

  if (key == sc::kTab) {
    if (kind == ControlKind::kButton) {
      next_ = stepFocus(field, 1);
      return false;
    }
    return complete(field, stepFocus(field, 1));
  }
  if (key == sc::kShiftTab) {
    if (kind == ControlKind::kButton) {
      next_ = stepFocus(field, -1);
      return false;
    }
    return complete(field, stepFocus(field, -1));
  }

  switch (kind) {
    case ControlKind::kButton:
      if (key == sc::kEnter || key == ' ') return complete(field, field);
      if (char letter = plainKeyLetter(key); letter != 0) return pressByHotLetter(letter, true);
      if (key == sc::kRight || key == sc::kDown) next_ = stepFocus(field, 1);
      if (key == sc::kLeft || key == sc::kUp) next_ = stepFocus(field, -1);
      return false;
    case ControlKind::kEntry:
      return false;  // the keys it takes went to handleEditing
    case ControlKind::kOptionGroup: {
      int count = static_cast<int>(f.options.size());
      if (count == 0) return false;
      if (key == sc::kDown || key == sc::kRight) f.choice = (f.choice + 1) % count;
      if (key == sc::kUp || key == sc::kLeft) f.choice = (f.choice + count - 1) % count;
      if (key == ' ' || key == sc::kEnter) {
        takeChoice(f);
        return complete(field, stepFocus(field, 1));
      }
      return false;
    }
    case ControlKind::kMemo:
      return false;  // the keys it takes went to handleEditing
    case ControlKind::kList:
      // Every key but Alt+letter, Esc and the mouse's own events ends the list
      // field: the list driver moves the rows itself and hands the rest on.
      if (key == sc::kWheelUp || key == sc::kWheelDown) return complete(field, field);
      if (key == sc::kPause) return complete(field, field);
      if (altKeyLetter(key) != 0 || key == sc::kEsc || (key >= sc::kMouseLeft && !sc::isCharacter(key))) return false;
      return complete(field, field);
    default:
      return false;
  }
}

// A click presses a button or enters a field. A click or double click on a
// list ends the list field: the list driver highlights the row under the
// pointer, and a double click selects it.
bool Window::handleMouse(int /*key*/) {
  sc::MousePos mouse = runtime_.mouse();
  // Options are tried first because they have places of their own, outside the one row tested for
  // their group below.
  if (OptionHit hit = optionAt(mouse); hit.field != 0) return clickOption(hit);
  for (int field = 1; field <= lastField(); ++field) {
    const FieldState& f = state(field);
    const Control& c = controlOf(f);
    int row = screenRow(c.row);
    int col = screenCol(c.col);
    int rows = c.kind == ControlKind::kList || c.kind == ControlKind::kMemo ? c.rows : 1;
    int cols = c.kind == ControlKind::kButton ? static_cast<int>(f.label.shown.size())
               : c.kind == ControlKind::kEntry ? shownWidth(f)
                                               : c.cols;
    if (mouse.row < row || mouse.row >= row + rows || mouse.col < col || mouse.col >= col + cols) continue;
    if (!enterable(field)) continue;  // an enabled field may share the cell
    if (c.kind == ControlKind::kButton) return complete(field, field);
    if (c.kind == ControlKind::kEntry || c.kind == ControlKind::kMemo) {
      return clickInto(field, mouse.row - row, mouse.col - col);
    }
    // What is left is a list or an option group's heading; a click on the heading just moves the
    // focus.
    next_ = field;
    if (c.kind == ControlKind::kList) return complete(field, field);
    return false;
  }
  return false;
}

// --- Drawing ----------------------------------------------------------------------

void Window::draw() {
  if (!open_) return;
  Painter painter = runtime_.painter();
  int top = origin_.row - 1;
  int left = origin_.col - 1;
  painter.fill(top, left, structure_.rows, structure_.cols, ' ', structure_.colour);
  if (structure_.frame.kind == FrameKind::kBlocks) {
    uint8_t a = structure_.frame.attr;
    int bottom = top + structure_.rows - 1;
    int right = left + structure_.cols - 1;
    painter.fill(top, left, 1, structure_.cols, glyph::kFullBlock, a);
    for (int r = top + 1; r <= bottom; ++r) {
      painter.put(r, left, glyph::kFullBlock, a);
      painter.put(r, right, glyph::kFullBlock, a);
    }
    painter.fill(bottom, left + 1, 1, structure_.cols - 2, glyph::kLowerHalfBlock, a);
  }
  for (const Title& title : structure_.titles) {
    painter.text(screenRow(title.row), screenCol(title.col), title.text, title.attr);
  }
  if (!frameNote_.empty()) {
    painter.text(screenRow(structure_.rows), screenCol(kFrameNoteCol), frameNote_, frameNoteAttr_);
  }
  for (std::size_t i = 0; i < structure_.controls.size(); ++i) drawControl(painter, static_cast<int>(i));
  runtime_.screen().cursorVisible = false;
  // Entries may share cells (the phone number's domestic and international
  // forms): the ones that can be entered are drawn over the others.
  for (bool enabledPass : {false, true}) {
    for (int field = 1; field <= lastField(); ++field) {
      if (state(field).enabled == enabledPass) drawField(painter, field);
    }
  }
  if (menu_) menu_->draw(painter);
}

void Window::drawControl(Painter& painter, int index) {
  const Control& c = structure_.controls[static_cast<std::size_t>(index)];
  uint8_t a = c.colours.normal;
  int row = screenRow(c.row);
  int col = screenCol(c.col);
  switch (c.kind) {
    case ControlKind::kPrompt:
      painter.hotText(row, col, parseHotText(c.text), a, c.colours.hot);
      break;
    case ControlKind::kFixedText:
      painter.text(row, col, c.text, a);
      break;
    case ControlKind::kFill:
      painter.fill(row, col, c.rows, c.cols, c.ch, a);
      break;
    case ControlKind::kTiledText: {
      int length = static_cast<int>(c.text.size());
      if (length == 0) break;
      for (int r = c.row; r < c.row + c.rows; ++r) {
        for (int k = c.col; k < c.col + c.cols; ++k) {
          // Each row shifts the pattern one column to the right: with a text of 4 characters, row
          // 1 column 1 shows character 0 and row 2 column 1 shows character 3. Counting from the
          // window's corner, not the area's, lets neighbouring areas join up.
          int at = ((k - r) % length + length) % length;
          painter.put(screenRow(r), screenCol(k), static_cast<uint8_t>(c.text[static_cast<std::size_t>(at)]), a);
        }
      }
      break;
    }
    case ControlKind::kBox:
      painter.singleBox(row, col, c.rows, c.cols, a);
      break;
    default:
      break;  // fields are drawn with their state
  }
}

void Window::drawField(Painter& painter, int field) {
  const FieldState& f = state(field);
  const Control& c = controlOf(f);
  bool focused = field == next_ && !(menu_ && menu_->active());
  const Colours& k = c.colours;
  // A display-only entry with the focus is not lit: nothing can be typed there.
  bool selected = focused && !(c.attributes & attr::kDisplayOnly);
  uint8_t a = !f.enabled ? k.disabled : selected ? k.selected : k.normal;
  uint8_t hot = !f.enabled ? k.disabled : focused ? k.hotSelected : k.hot;
  int row = screenRow(c.row);
  int col = screenCol(c.col);
  switch (c.kind) {
    case ControlKind::kButton:
      painter.hotText(row, col, f.label, a, hot);
      break;
    case ControlKind::kEntry:
      drawEntry(painter, field, a, focused);
      break;
    case ControlKind::kOptionGroup: {
      painter.hotText(row, col, f.label, f.enabled ? k.normal : k.disabled, f.enabled ? k.hot : k.disabled);
      for (std::size_t i = 0; i < f.options.size(); ++i) {
        const Control& option = structure_.controls[static_cast<std::size_t>(f.options[i])];
        std::string_view text = option.text;
        bool chosen = holdsOption(f.shown, text);
        bool lit = focused && static_cast<int>(i) == f.choice;
        uint8_t oa = !f.enabled ? k.disabled : lit ? k.selected : k.normal;
        int orow = screenRow(option.row);
        int ocol = screenCol(option.col);
        painter.put(orow, ocol, '(', oa);
        painter.put(orow, ocol + 1, chosen ? 7 : ' ', oa);
        painter.put(orow, ocol + 2, ')', oa);
        painter.put(orow, ocol + 3, ' ', oa);
        painter.text(orow, ocol + 4, text, oa);
      }
      break;
    }
    case ControlKind::kMemo:
      drawMemo(painter, field, a, focused);
      break;
    case ControlKind::kList: {
      ListRows* rows = f.binding.rows();
      for (int r = 0; r < c.rows; ++r) {
        std::string line;
        bool lit = false;
        if (rows != nullptr && r < rows->count()) {
          line = std::string(rows->row(r));
          lit = r == rows->highlighted();
        }
        painter.text(row + r, col, text::padToColumns(line, c.cols), !f.enabled ? k.disabled : lit ? k.selected : k.normal);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vx::ui
