/*
 * Derives the one-byte-a-column layout from the current declaration and moves records from it to
 * the current one. The constructor computes widths and offsets once, and convertRecord() then
 * walks both field lists side by side, since they hold the same fields in the same order. The
 * current declaration is kept by reference and must outlive the object.
 */
#include "data_tool/upgrade/legacy_layout.h"

#include <cstring>

#include "data_tool/text/code_page.h"
#include "data_tool/text/record_text.h"
#include "platform/isam/fields.h"
#include "platform/text/normalize.h"

namespace vx::data_tool {
namespace {

using isam::FieldDecl;
using isam::FieldType;

// Numbers have fixed widths here, while any other type takes as many bytes as it has columns.
uint16_t legacyWidth(const FieldDecl& field) {
  switch (field.type) {
    case FieldType::Long: return 4;
    case FieldType::Decimal: return 2;
    default: return static_cast<uint16_t>(isam::columnsOf(field));
  }
}

// The field that holds the bytes an overlay names: the last one before it
// that is no overlay and covers its offset.
const FieldDecl* containerOf(const std::vector<FieldDecl>& current, size_t overlay) {
  // The search runs backwards from the overlay, so the nearest earlier field that covers the
  // offset wins.
  for (size_t i = overlay; i-- > 0;) {
    const FieldDecl& f = current[i];
    if (!f.overlay && f.offset <= current[overlay].offset && current[overlay].offset < f.offset + f.width) return &f;
  }
  return nullptr;
}

}  // namespace

LegacyLayout::LegacyLayout(const isam::FileDecl& current) : current_(current) {
  const std::vector<FieldDecl> now(current.fields.begin(), current.fields.end());
  uint16_t next = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    FieldDecl field = now[i];
    field.width = legacyWidth(now[i]);
    field.columns = 0;
    if (!field.overlay) {
      field.offset = next;
      next = static_cast<uint16_t>(next + field.width);
    } else if (const FieldDecl* container = containerOf(now, i)) {
      // Inside a group a column is a byte now as it was then.
      const size_t index = static_cast<size_t>(container - now.data());
      // An overlay keeps its distance from the start of its container: with the container at 10
      // now and at 8 in the old layout, an overlay at 13 now goes to 11. It adds nothing to next,
      // as it takes no room of its own.
      field.offset = static_cast<uint16_t>(fields_[index].offset + (now[i].offset - container->offset));
    }
    fields_.push_back(field);
  }
  legacy_ = current;
  legacy_.recordLength = next;
  legacy_.fields = fields_;
  legacy_.memoLength = static_cast<uint16_t>(isam::memoColumnsOf(current));
  legacy_.memoColumns = 0;
  legacy_.formatThree = true;
}

std::string LegacyLayout::convertRecord(std::string_view legacy, std::string* current) const {
  *current = blankRecord(current_);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const FieldDecl& from = fields_[i];
    const FieldDecl& to = current_.fields[i];
    // An overlay names bytes of another field, which are converted with that field.
    if (from.overlay) continue;
    std::string_view bytes = legacy.substr(from.offset, from.width);
    if (to.type == FieldType::Long || to.type == FieldType::Decimal) {
      std::memcpy(current->data() + to.offset, bytes.data(), to.width);
      continue;
    }
    // A group keeps its members' places: it converts only when it is ASCII.
    std::string text = to.type == FieldType::Group ? cp437ToUtf8(bytes, false)
                                                    : text::nfc(cp437ToUtf8(formatField(from, legacy.data()), false));
    // The size is taken after conversion, because a single code page 437 byte above ASCII takes
    // two or three bytes in UTF-8.
    if (text.size() > to.width) {
      return std::string(to.name) + ": \"" + text + "\" takes " + std::to_string(text.size()) +
             " bytes of UTF-8, more than its " + std::to_string(to.width);
    }
    std::memcpy(current->data() + to.offset, text.data(), text.size());
  }
  return "";
}

std::string LegacyLayout::convertMemo(std::string_view legacy) { return text::nfc(cp437ToUtf8(legacy, true)); }

}  // namespace vx::data_tool
