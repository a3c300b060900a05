// A window instance: made from a screen structure, bound to its variables in
// placeholder order, opened over what is on the screen and closed again. The
// destructor closes the window, so the owner's scope is its return point.
//
// The accept model: accept() runs until one field is completed or one button
// is pressed (or an item of the window's menu is chosen) and returns; field()
// says which (menu items give their negative code), keyCode() which key.
//
// Typing in entries and memo boxes changes what the window shows; the bound
// variable takes it when the focus leaves the field, whichever way it leaves.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/cell_screen.h"
#include "platform/ui/binding.h"
#include "platform/ui/entry_editor.h"
#include "platform/ui/hot_text.h"
#include "platform/ui/memo_editor.h"
#include "platform/ui/menu.h"
#include "platform/ui/runtime.h"
#include "platform/ui/screen_structure.h"

namespace vx::ui {

class Window {
 public:
  explicit Window(const ScreenStructure& structure);  // on Runtime::current()
  Window(Runtime& runtime, const ScreenStructure& structure);
  // The structure must outlive the window.
  explicit Window(const ScreenStructure&& structure) = delete;
  Window(Runtime& runtime, const ScreenStructure&& structure) = delete;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Binds the variables of the entries, option groups, memo boxes and lists,
  // in the order of the structure. Extra variables are ignored.
  void bind(std::initializer_list<Binding> variables);
  void attachMenu(const MenuStructure& menu);

  void open();
  void close();
  bool isOpen() const { return open_; }

  // Shows the current values of the variables of fields first..last (0, 0 = all).
  void display(int first = 0, int last = 0);
  // Fields first..last (last 0 = first alone); a disabled field cannot be entered.
  void enable(int first, int last = 0);
  void disable(int first, int last = 0);
  bool enabled(int field) const;
  // The field to enter next; 0 re-accepts every enabled field (selectAll).
  void select(int field);
  // Accepts every enabled entry, option group and memo again from field 1
  // without waiting for keys; a required entry that is blank beeps and is
  // entered. After the last, nextField() is 0.
  void selectAll();

  int accept();
  int field() const { return field_; }
  int nextField() const { return next_; }
  int lastField() const { return static_cast<int>(fields_.size()); }
  int keyCode() const { return runtime_.keyCode(); }
  void setKeyCode(int code) { runtime_.setKeyCode(code); }
  void pressKey(int code) { runtime_.pressKey(code); }

  const ScreenStructure& structure() const { return structure_; }
  // The control of field 1..lastField().
  const Control& control(int field) const { return controlOf(state(field)); }
  Origin origin() const { return origin_; }
  const MenuBar* menu() const { return menu_.get(); }
  std::string_view helpTopic() const;
  // A short text in the window's bottom frame row, from its third column, as
  // the list's type-ahead shows what has been typed; "" gives the frame back.
  // Drawn with the window.
  void setFrameNote(std::string_view text, uint8_t attr);
  const std::string& frameNote() const { return frameNote_; }
  // Paints the whole window from its state (used again after a resize).
  void draw();

 private:
  friend class Runtime;

  struct FieldState {
    int control = 0;           // index into the structure's controls
    std::vector<int> options;  // option groups: their option controls
    HotText label;             // button text, or the option group's text
    Binding binding;
    std::string shown;         // the text on screen
    bool enabled = true;
    bool edited = false;
    int choice = 0;            // option groups: the focused option
  };

  const Control& controlOf(const FieldState& f) const;
  FieldState& state(int field) { return fields_[static_cast<std::size_t>(field - 1)]; }
  const FieldState& state(int field) const { return fields_[static_cast<std::size_t>(field - 1)]; }
  bool validField(int field) const { return field >= 1 && field <= lastField(); }
  bool enterable(int field) const { return validField(field) && state(field).enabled; }
  int stepFocus(int from, int step) const;
  int nextWalkField(int from) const;
  void readVariable(FieldState& f);
  void writeVariable(FieldState& f);
  int fieldWidth(const FieldState& f) const;
  int shownWidth(const FieldState& f) const;

  bool handleKey(int key);
  bool handleMouse(int key);
  bool handleFocused(int key);
  bool pressButtonByKey(int key);
  bool pressByHotLetter(char letter, bool buttonsOnly);
  bool complete(int field, int next);
  bool restoreUnder();  // false when the screen changed size since open()

  // Editing (window_editing.cpp).
  struct OptionHit {
    int field = 0;
    int option = 0;
  };
  bool editable(int field) const;
  EntryEditor entryEditorFor(const FieldState& f) const;
  MemoEditor memoEditorFor(const FieldState& f) const;
  void followFocus();
  void finishEditing();
  std::string currentText(int field) const;
  bool requiredBlank(int field) const;
  bool leave(int field, int next);
  void scrollToCursor();
  std::optional<bool> handleEditing(int key);  // none: not a key of the focused entry or memo
  std::optional<bool> handleEntryKey(int field, int key);
  std::optional<bool> displayOnlyKey(int field, int key);
  std::optional<bool> handleMemoKey(int field, int key);
  bool clickInto(int field, int row, int col);
  OptionHit optionAt(screen::MousePos mouse) const;
  bool clickOption(OptionHit hit);
  void takeChoice(FieldState& f);
  void drawEntry(Painter& painter, int field, uint8_t attr, bool focused);
  void drawMemo(Painter& painter, int field, uint8_t attr, bool focused);
  void showCursor(int row, int col);

  void drawControl(Painter& painter, int index);
  void drawField(Painter& painter, int field);
  int screenRow(int row) const { return origin_.row - 1 + row - 1; }  // 0-based
  int screenCol(int col) const { return origin_.col - 1 + col - 1; }

  Runtime& runtime_;
  const ScreenStructure& structure_;
  std::vector<FieldState> fields_;
  std::vector<int> fieldOfControl_;  // field number per control, 0 for decoration
  std::unique_ptr<MenuBar> menu_;
  Origin origin_;
  bool open_ = false;
  screen::CellScreen under_;
  int field_ = 0;
  int next_ = 0;
  bool acceptingAll_ = false;
  // The field being typed in and its editor; 0 between accepts.
  int editing_ = 0;
  std::optional<EntryEditor> entryEditor_;
  std::optional<MemoEditor> memoEditor_;
  int entryScroll_ = 0;  // the first column of the edited entry's text on screen
  static constexpr int kFrameNoteCol = 3;
  std::string frameNote_;
  uint8_t frameNoteAttr_ = 0;
};

}  // namespace vx::ui
