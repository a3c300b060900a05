// Pull-down menus. A menu structure is a static table of entries in tree order,
// each with its nesting depth; an entry followed by deeper entries is a menu
// (it opens a drop-down list), any other entry is an item. Entries are given
// the selection codes -1, -2, ... in table order (menus counted as well).
// The depth-0 entries form the menu bar on screen row 1.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/screen/terminal.h"
#include "platform/ui/colours.h"
#include "platform/ui/hot_text.h"
#include "platform/ui/painter.h"

namespace vx::ui {

struct MenuEntry {
  constexpr MenuEntry(int depth, std::string_view text, const Colours* colours = nullptr)
      : depth(depth), text(text), colours(colours) {}

  int depth = 0;
  std::string_view text;
  // A menu's own drop-down colours; nullptr takes the structure's drop-down colours.
  const Colours* colours = nullptr;
};

struct MenuStructure {
  std::string_view name;  // the help topic
  Colours bar;
  Colours dropDown;
  std::span<const MenuEntry> entries;
};

class MenuTree {
 public:
  struct Node {
    int code = 0;
    int depth = 0;
    HotText text;
    int parent = -1;            // index of the owning menu, -1 on the bar
    std::vector<int> children;  // indices, in order
    Colours colours;            // the colours of this menu's drop-down
    bool isMenu() const { return !children.empty(); }
  };

  explicit MenuTree(const MenuStructure& structure);

  int size() const { return static_cast<int>(nodes_.size()); }
  const Node& node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
  const std::vector<int>& bar() const { return bar_; }
  const Colours& barColours() const { return barColours_; }

 private:
  std::vector<Node> nodes_;
  std::vector<int> bar_;
  Colours barColours_;
};

// The interactive state of a menu bar: idle (no entry highlighted), or active
// with a highlighted bar entry and a chain of open drop-down lists.
//
// Idle: F10 activates the bar; Alt+hot letter of a bar entry, or a mouse click
// on it, chooses that entry. Every other key is left to the window.
// Active: Left/Right move along the bar; Enter or Down opens a drop-down (only
// Enter chooses a bar entry that has none); Up/Down move in a drop-down; Right
// or Enter opens a submenu; Left closes a submenu (or moves along the bar from
// the first drop-down); Esc closes one level (the last Esc makes the bar idle
// again); the hot letter, with or without Alt, chooses the entry in the open
// list; a click chooses an entry, a click outside the menu closes it. Choosing a menu opens its drop-down;
// choosing an item delivers its code and makes the bar idle.
class MenuBar {
 public:
  enum class Outcome { kNotMine, kConsumed, kChosen };
  struct Result {
    Outcome outcome = Outcome::kNotMine;
    int code = 0;
  };

  explicit MenuBar(const MenuStructure& structure);

  Result handleKey(int key, screen::MousePos mouse, int screenRows, int screenCols);
  void draw(Painter& painter) const;

  bool active() const { return !path_.empty(); }
  int openLevels() const { return active() ? static_cast<int>(path_.size()) - 1 : 0; }
  // The highlighted node at each level, bar first.
  std::vector<int> highlightedPath() const;
  const MenuTree& tree() const { return tree_; }
  std::string_view name() const { return name_; }

  // Geometry, 0-based screen cells.
  struct Rect {
    int row = 0;
    int col = 0;
    int rows = 0;
    int cols = 0;
    bool contains(int r, int c) const { return r >= row && r < row + rows && c >= col && c < col + cols; }
  };
  int barColumn(int barPosition) const;
  int barWidth(int barPosition) const;
  // The drop-down list at level (1 = under the bar), for the current path.
  Rect dropDownRect(int level, int screenRows, int screenCols) const;

 private:
  using Node = MenuTree::Node;

  int nodeAt(int level) const;
  const std::vector<int>& entriesAt(int level) const;  // the entries of the list at that level
  Result choose(int level, int position);
  Result moveAlongBar(int step, bool keepOpen);
  Result handleMouse(screen::MousePos mouse, int screenRows, int screenCols);
  Result handleLetter(int key);
  int findHot(int level, char letter) const;

  std::string_view name_;
  MenuTree tree_;
  std::vector<int> path_;  // highlighted position at each level; empty when idle
};

}  // namespace vx::ui
