/*
 * Builds a tree of menu nodes from a flat table, then runs and draws a menu bar over it. The whole
 * interactive state is path_, one highlighted position per level: its length tells how many lists
 * are open, and an empty path means idle. Keys and clicks change the path, mostly through choose()
 * and moveAlongBar(), and draw() derives the picture from it. Drawing and mouse hits share
 * dropDownRect(), so both need the same screen size to agree.
 */
#include "platform/ui/menu.h"

#include <algorithm>

#include "platform/screen/key_codes.h"
#include "platform/ui/screen_structure.h"

namespace vx::ui {

namespace sc = vx::screen;

// Relies on the function key codes being consecutive.
constexpr int kF10 = sc::kF1 + 9;

MenuTree::MenuTree(const MenuStructure& structure) : barColours_(structure.bar) {
  std::vector<int> open;  // the chain of menus enclosing the next entry
  for (const MenuEntry& entry : structure.entries) {
    // An entry can be at most one level below the one before it, so a larger jump is cut: depths
    // 0, 3 are taken as 0, 1, and the first entry is always on the bar. Resizing open then drops
    // the menus that ended, leaving the parent last.
    int depth = std::clamp(entry.depth, 0, static_cast<int>(open.size()));
    open.resize(static_cast<std::size_t>(depth));
    Node node;
    node.code = -(static_cast<int>(nodes_.size()) + 1);
    node.depth = depth;
    node.text = parseHotText(entry.text);
    node.parent = open.empty() ? -1 : open.back();
    node.colours = entry.colours != nullptr ? *entry.colours : structure.dropDown;
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    if (node.parent < 0) {
      bar_.push_back(index);
    } else {
      // Links are indices, not pointers, because nodes_ may move its elements as it grows.
      nodes_[static_cast<std::size_t>(node.parent)].children.push_back(index);
    }
    open.push_back(index);
  }
}

MenuBar::MenuBar(const MenuStructure& structure) : name_(structure.name), tree_(structure) {}

// --- Geometry ---------------------------------------------------------------
// The bar shows each entry as " text " from column 2, one blank apart.

int MenuBar::barWidth(int barPosition) const {
  const auto& bar = tree_.bar();
  return static_cast<int>(tree_.node(bar[static_cast<std::size_t>(barPosition)]).text.shown.size()) + 2;
}

// Column 0 stays blank. With shown texts of 4 and 5 characters the widths are 6 and 7, so the
// entries start at columns 1 and 8.
int MenuBar::barColumn(int barPosition) const {
  int col = 1;
  for (int i = 0; i < barPosition; ++i) col += barWidth(i) + 1;
  return col;
}

// Works with entriesAt() by recursion: the list at a level belongs to the node highlighted one
// level up, and so on down to the bar at level 0. path_ must hold a valid position for this level
// and each one before it.
int MenuBar::nodeAt(int level) const {
  const std::vector<int>& entries = entriesAt(level);
  return entries[static_cast<std::size_t>(path_[static_cast<std::size_t>(level)])];
}

const std::vector<int>& MenuBar::entriesAt(int level) const {
  if (level == 0) return tree_.bar();
  return tree_.node(nodeAt(level - 1)).children;
}

std::vector<int> MenuBar::highlightedPath() const {
  std::vector<int> nodes;
  for (int level = 0; level < static_cast<int>(path_.size()); ++level) nodes.push_back(nodeAt(level));
  return nodes;
}

MenuBar::Rect MenuBar::dropDownRect(int level, int screenRows, int screenCols) const {
  const Node& owner = tree_.node(nodeAt(level - 1));
  int textWidth = 0;
  bool anySubmenu = false;
  for (int child : owner.children) {
    textWidth = std::max(textWidth, static_cast<int>(tree_.node(child).text.shown.size()));
    anySubmenu = anySubmenu || tree_.node(child).isMenu();
  }
  Rect rect;
  rect.rows = static_cast<int>(owner.children.size()) + 2;
  // Two columns for the frame and a blank on each side of the text; the 2 extra make room for the
  // submenu arrow.
  rect.cols = textWidth + 4 + (anySubmenu ? 2 : 0);
  if (level == 1) {
    rect.row = 1;
    rect.col = barColumn(path_[0]);
  } else {
    Rect parent = dropDownRect(level - 1, screenRows, screenCols);
    // A submenu's top border lies on the row of the entry that opened it, and its left border
    // covers the parent's right one.
    rect.row = parent.row + 1 + path_[static_cast<std::size_t>(level - 1)];
    rect.col = parent.col + parent.cols - 1;
  }
  // Shifts a list that would run off the screen left or up: on 80 columns, one 20 wide meant for
  // column 70 starts at 60. Row 1 is the least, so the bar is not covered.
  rect.col = std::max(0, std::min(rect.col, screenCols - rect.cols));
  rect.row = std::max(1, std::min(rect.row, screenRows - rect.rows));
  return rect;
}

// --- Drawing ----------------------------------------------------------------

void MenuBar::draw(Painter& painter) const {
  const Colours& bar = tree_.barColours();
  painter.fill(0, 0, 1, painter.cols(), ' ', bar.normal);
  for (int i = 0; i < static_cast<int>(tree_.bar().size()); ++i) {
    bool lit = active() && path_[0] == i;
    const HotText& text = tree_.node(tree_.bar()[static_cast<std::size_t>(i)]).text;
    uint8_t attr = lit ? bar.selected : bar.normal;
    painter.put(0, barColumn(i), ' ', attr);
    painter.hotText(0, barColumn(i) + 1, text, attr, lit ? bar.hotSelected : bar.hot);
    painter.put(0, barColumn(i) + barWidth(i) - 1, ' ', attr);
  }
  // Outer lists are drawn first, so that a submenu lies on top where they overlap.
  for (int level = 1; level < static_cast<int>(path_.size()); ++level) {
    const Node& owner = tree_.node(nodeAt(level - 1));
    const Colours& c = owner.colours;
    Rect rect = dropDownRect(level, painter.rows(), painter.cols());
    painter.fill(rect.row, rect.col, rect.rows, rect.cols, ' ', c.normal);
    painter.singleBox(rect.row, rect.col, rect.rows, rect.cols, c.normal);
    for (int i = 0; i < static_cast<int>(owner.children.size()); ++i) {
      const Node& child = tree_.node(owner.children[static_cast<std::size_t>(i)]);
      bool lit = path_[static_cast<std::size_t>(level)] == i;
      uint8_t attr = lit ? c.selected : c.normal;
      int row = rect.row + 1 + i;
      painter.fill(row, rect.col + 1, 1, rect.cols - 2, ' ', attr);
      painter.hotText(row, rect.col + 2, child.text, attr, lit ? c.hotSelected : c.hot);
      if (child.isMenu()) painter.put(row, rect.col + rect.cols - 3, glyph::kSubmenuArrow, attr);
    }
  }
}

// --- Keys -------------------------------------------------------------------

MenuBar::Result MenuBar::choose(int level, int position) {
  // Cuts the path to this level, which closes deeper lists, or lengthens an idle, empty path to
  // its first entry. The position is set before nodeAt() reads it.
  path_.resize(static_cast<std::size_t>(level) + 1);
  path_[static_cast<std::size_t>(level)] = position;
  const Node& node = tree_.node(nodeAt(level));
  if (node.isMenu()) {
    path_.push_back(0);
    return {Outcome::kConsumed, 0};
  }
  // node refers into the tree, not the path, so its code can still be read after the clear.
  path_.clear();
  return {Outcome::kChosen, node.code};
}

MenuBar::Result MenuBar::moveAlongBar(int step, bool keepOpen) {
  int count = static_cast<int>(tree_.bar().size());
  // The remainder of a negative number is negative in C++, hence the added count: from 0 of 4
  // entries, step -1 gives -1, then 3.
  int position = ((path_[0] + step) % count + count) % count;
  path_.assign(1, position);
  if (keepOpen && tree_.node(nodeAt(0)).isMenu()) path_.push_back(0);
  return {Outcome::kConsumed, 0};
}

int MenuBar::findHot(int level, char letter) const {
  // 0 stands for no letter; without this test it would match an entry whose hotLetter() is 0.
  if (letter == 0) return -1;
  const std::vector<int>& entries = entriesAt(level);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (tree_.node(entries[i]).text.hotLetter() == letter) return static_cast<int>(i);
  }
  return -1;
}

MenuBar::Result MenuBar::handleLetter(int key) {
  int level = static_cast<int>(path_.size()) - 1;
  char alt = altKeyLetter(key);
  char letter = alt != 0 ? alt : plainKeyLetter(key);
  int position = findHot(level, letter);
  if (position >= 0) return choose(level, position);
  // Only an Alt letter falls back to the bar from an open list; a plain letter is looked up in the
  // innermost list alone. A key that finds nothing is still consumed, so the window does not get
  // it while the menu is active.
  if (alt != 0 && level > 0) {
    position = findHot(0, alt);
    if (position >= 0) return choose(0, position);
  }
  return {Outcome::kConsumed, 0};
}

MenuBar::Result MenuBar::handleMouse(screen::MousePos mouse, int screenRows, int screenCols) {
  // Innermost first, as that list is drawn on top. When idle the path is empty, level starts at -1
  // and only the bar is tested.
  for (int level = static_cast<int>(path_.size()) - 1; level >= 1; --level) {
    Rect rect = dropDownRect(level, screenRows, screenCols);
    if (!rect.contains(mouse.row, mouse.col)) continue;
    // The first entry is one row below the top border: in a list at row 1, a click on row 2 gives
    // 0. The borders give -1 and count.
    int position = mouse.row - rect.row - 1;
    int count = static_cast<int>(entriesAt(level).size());
    if (position < 0 || position >= count || mouse.col == rect.col || mouse.col == rect.col + rect.cols - 1) {
      return {Outcome::kConsumed, 0};  // on the list's frame
    }
    return choose(level, position);
  }
  if (mouse.row == 0) {
    for (int i = 0; i < static_cast<int>(tree_.bar().size()); ++i) {
      if (mouse.col >= barColumn(i) && mouse.col < barColumn(i) + barWidth(i)) {
        return choose(0, i);
      }
    }
  }
  if (!active()) return {Outcome::kNotMine, 0};
  path_.clear();
  return {Outcome::kConsumed, 0};
}

MenuBar::Result MenuBar::handleKey(int key, screen::MousePos mouse, int screenRows, int screenCols) {
  // Later steps index the bar and divide by its size, so an empty one must stop here.
  if (tree_.bar().empty()) return {Outcome::kNotMine, 0};
  if (key == sc::kMouseLeft || key == sc::kMouseSelect) return handleMouse(mouse, screenRows, screenCols);
  if (!active()) {
    if (key == kF10) {
      path_.assign(1, 0);
      return {Outcome::kConsumed, 0};
    }
    int position = findHot(0, altKeyLetter(key));
    if (position >= 0) return choose(0, position);
    return {Outcome::kNotMine, 0};
  }

  int level = static_cast<int>(path_.size()) - 1;
  int count = static_cast<int>(entriesAt(level).size());
  // A reference into path_: the Up, Down, Home and End cases write through it, and it must not be
  // used once the path has been resized. choose() takes its position by value. A level is opened
  // only for a node with children, so count is not 0 in the remainders below.
  int& position = path_[static_cast<std::size_t>(level)];
  switch (key) {
    case kF10:
      path_.clear();
      return {Outcome::kConsumed, 0};
    case sc::kEsc:
      // On the bar this removes the last level, which makes the menu idle.
      path_.pop_back();
      return {Outcome::kConsumed, 0};
    case sc::kEnter:
      return choose(level, position);
    case sc::kLeft:
      if (level == 0) return moveAlongBar(-1, false);
      if (level == 1) return moveAlongBar(-1, true);
      path_.pop_back();
      return {Outcome::kConsumed, 0};
    case sc::kRight:
      if (level == 0) return moveAlongBar(1, false);
      if (tree_.node(nodeAt(level)).isMenu()) return choose(level, position);
      // An item has nothing to open, so Right goes to the next bar entry from any depth, closing
      // the lists and opening that entry's own if it has one.
      return moveAlongBar(1, true);
    case sc::kDown:
      if (level == 0) {
        // Down only opens: on an entry without a list it must not choose (E&xit would end the program).
        if (tree_.node(nodeAt(0)).isMenu()) return choose(0, position);
        return {Outcome::kConsumed, 0};
      }
      position = (position + 1) % count;
      return {Outcome::kConsumed, 0};
    case sc::kUp:
      if (level > 0) position = (position + count - 1) % count;
      return {Outcome::kConsumed, 0};
    case sc::kHome:
      if (level > 0) position = 0;
      return {Outcome::kConsumed, 0};
    case sc::kEnd:
      if (level > 0) position = count - 1;
      return {Outcome::kConsumed, 0};
    default:
      return handleLetter(key);
  }
}

}  // namespace vx::ui
