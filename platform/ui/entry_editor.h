// The editing state of one entry while it has the focus: the places its
// picture lets the user type in, the cursor among them and the typing mode.
//
// A text picture ("s20") holds text in that many columns of the screen. Each
// place is one character (a grapheme cluster), as wide as it shows: a wide
// East Asian character takes two columns, and the blanks that pad the entry
// one each. A pattern ("p###-####p") has one place per '#', each taking a
// digit; its fixed characters are shown and kept with the value, and the
// cursor never stands on them. A number picture ("n2.0") is typed as digits
// (a leading '-' where it takes a sign) from the left and is shown
// right-aligned again once the entry is left; the first character typed
// before any other key replaces the old number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/picture.h"

namespace vx::ui {

class EntryEditor {
 public:
  enum class Typed {
    kTaken,
    kRefused,  // not a character the picture takes here, or no room
    kFilled,   // taken at the last place
  };

  // `text` is what the entry shows (UTF-8); `width` its columns.
  EntryEditor(std::string_view picture, uint32_t attributes, std::string_view text, int width);

  // A typed code point. One that joins the character before the cursor (a
  // combining mark) becomes part of it and needs no room.
  Typed type(char32_t ch);
  void left();
  void right();
  void home();
  void end();
  void wordLeft();
  void wordRight();
  void backspace();
  void erase();  // the character under the cursor
  void toggleInsert() { inserting_ = !inserting_; }
  // Moves the cursor to the place at or after this column of the entry.
  void moveToColumn(int column);

  bool inserting() const { return inserting_; }
  bool changed() const { return changed_; }
  std::string text() const;  // as shown while editing
  int cursor() const;        // the column of the cursor, one past the entry after its last place
  // What the entry keeps once it is left (NFC): leading blanks removed when
  // it is left-justified, a pattern without any digit blank, a number formatted.
  std::string finished() const;

 private:
  char32_t withCase(char32_t ch) const;
  bool allowed(char32_t ch) const;
  int lastPlace() const { return static_cast<int>(places_.size()) - 1; }
  bool blankAt(int place) const { return places_[static_cast<std::size_t>(place)] == " "; }
  int trailingBlanks() const;
  // Makes room for `columns` more by taking blanks off the end; false when
  // there are not that many.
  bool takeRoom(int columns);
  // Blanks at the end until the places fill the entry's columns.
  void padToWidth();
  int columnOf(int place) const;
  Typed join(char32_t ch);
  void touch();

  PictureKind kind_;
  std::string picture_;
  std::string layout_;  // the shown columns; '#' marks a place (patterns)
  uint32_t attributes_;
  int width_;
  std::vector<std::string> places_;  // the characters, one per place
  int at_ = 0;                       // the cursor's place
  // The cursor is past the last place (it was typed, or End on a full entry):
  // shown after it; Backspace takes it back and nothing more can be typed.
  bool pastEnd_ = false;
  bool inserting_;
  bool fresh_;  // numbers: nothing done yet, so typing starts a new number
  bool changed_ = false;
};

// Whether an entry's text counts as blank for a required entry: no character
// typed in any of its places.
bool entryBlank(std::string_view picture, std::string_view text);

// The value of a number entry's text; blank (or a lone '-') is 0.
int64_t entryNumber(std::string_view text);

}  // namespace vx::ui
