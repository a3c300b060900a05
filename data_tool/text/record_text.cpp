/*
 * Turns the fields of a fixed-width record image into text and text back into fields. A header
 * name is resolved by findColumn to a Column, whose index picks the FieldDecl that formatField and
 * parseField then use to find the bytes. Numbers pass through parseInteger and fieldNumber, while
 * texts, groups and memos share storeText and clipRight, so both directions agree on trailing
 * blanks. Storing functions return a message instead of throwing, and an empty string means the
 * bytes were written.
 */
#include "data_tool/text/record_text.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstring>

#include "platform/isam/fields.h"

namespace vx::data_tool {
namespace {

using isam::FieldDecl;
using isam::FieldType;
using isam::FileDecl;

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

std::string_view clipRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) {
  text = clipRight(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view bareName(std::string_view name) {
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Only the wanted name is put in upper case, so a declared name has to be in upper case to match.
// "lastname" and "bus:lastname" both find BUS:LASTNAME, but a wanted prefix is never dropped:
// "cus:lastname" does not.
bool sameName(std::string_view declared, std::string_view wanted) {
  std::string want = upper(wanted);
  return want == declared || want == bareName(declared);
}

std::optional<long long> parseInteger(std::string_view text) {
  text = trim(text);
  // A blank text counts as zero, so an empty cell loads as 0 into a number field.
  if (text.empty()) return 0;
  if (text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes a minus but no plus, so the plus is removed here. A digit must follow it,
    // or "+-5" would pass as -5.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses anything left over, as in "12a" or "1.5"; a value too large for long
  // long arrives as an error code.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string storeText(std::string_view text, char* bytes, std::size_t width, std::size_t columns) {
  text = clipRight(text);
  // All limits are checked before the first byte is written, so a refused text leaves the field as
  // it was. The size check also keeps width - text.size() below from wrapping around.
  if (isam::columnsOfText(text) > columns) return "longer than " + std::to_string(columns) + " columns";
  if (text.size() > width) return "longer than " + std::to_string(width) + " bytes of UTF-8";
  if (!isam::fitsField(text, columns, width)) return "longer than " + std::to_string(columns) + " columns";
  std::memcpy(bytes, text.data(), text.size());
  std::memset(bytes + text.size(), ' ', width - text.size());
  return "";
}

}  // namespace

std::vector<Column> dumpColumns(const FileDecl& decl) {
  std::vector<Column> columns;
  for (std::size_t i = 0; i < decl.fields.size(); ++i) {
    if (!decl.fields[i].overlay) columns.push_back({std::string(decl.fields[i].name), int(i)});
  }
  if (decl.memoLength > 0) columns.push_back({std::string(decl.memoName), -1});
  return columns;
}

std::optional<Column> findColumn(const FileDecl& decl, std::string_view name) {
  name = trim(name);
  // The first match wins and the memo comes last, so a field hides a memo of the same bare name.
  for (std::size_t i = 0; i < decl.fields.size(); ++i) {
    if (sameName(decl.fields[i].name, name)) return Column{std::string(decl.fields[i].name), int(i)};
  }
  if (decl.memoLength > 0 && sameName(decl.memoName, name)) return Column{std::string(decl.memoName), -1};
  return std::nullopt;
}

bool columnsOverlap(const FileDecl& decl, const Column& a, const Column& b) {
  // The memo has no bytes in the record, so it overlaps only itself.
  if (a.field < 0 || b.field < 0) return a.field == b.field;
  const FieldDecl& x = decl.fields[a.field];
  const FieldDecl& y = decl.fields[b.field];
  // Ranges are half open: offset 0 width 10 and offset 10 width 5 only touch, as 10 < 10 is false.
  return x.offset < y.offset + y.width && y.offset < x.offset + x.width;
}

std::string blankRecord(const FileDecl& decl) {
  std::string record(decl.recordLength, ' ');
  // Runs after the blanks are laid down, so number fields inside a group get their zero bytes too.
  for (const FieldDecl& field : decl.fields) {
    if (field.type == FieldType::Long || field.type == FieldType::Decimal) {
      std::memset(record.data() + field.offset, 0, field.width);
    }
  }
  return record;
}

std::string formatField(const FieldDecl& field, const char* record) {
  switch (field.type) {
    case FieldType::Long:
    case FieldType::Decimal:
      return std::to_string(fieldNumber(field, record));
    case FieldType::String:
    case FieldType::Group:
      break;
  }
  return std::string(clipRight({record + field.offset, field.width}));
}

// Any type other than Decimal is read as a LONG, so callers pass number fields only. The bytes are
// copied out because a field may start at any offset, aligned or not.
int64_t fieldNumber(const FieldDecl& field, const char* record) {
  const char* bytes = record + field.offset;
  if (field.type == FieldType::Decimal) {
    isam::DecimalField value;
    std::memcpy(value.bytes, bytes, sizeof value.bytes);
    return value.get();
  }
  isam::LongField value;
  std::memcpy(value.bytes, bytes, sizeof value.bytes);
  return value.get();
}

std::string parseField(const FieldDecl& field, std::string_view text, char* record) {
  char* bytes = record + field.offset;
  switch (field.type) {
    case FieldType::Long: {
      std::optional<long long> value = parseInteger(text);
      // The range is tested on the long long, before the cast to 32 bits could change the value.
      if (!value || *value < INT32_MIN || *value > INT32_MAX) return "not a whole number of 32 bits";
      isam::LongField stored;
      stored.set(static_cast<int32_t>(*value));
      std::memcpy(bytes, stored.bytes, sizeof stored.bytes);
      return "";
    }
    case FieldType::Decimal: {
      std::optional<long long> value = parseInteger(text);
      if (!value || *value < isam::DecimalField::kMin || *value > isam::DecimalField::kMax) {
        // The message spells out the limits, so it has to change together with kMin and kMax.
        return "not a whole number from -999 to 999";
      }
      isam::DecimalField stored;
      stored.set(static_cast<int>(*value));
      std::memcpy(bytes, stored.bytes, sizeof stored.bytes);
      return "";
    }
    case FieldType::String:
    case FieldType::Group:
      break;
  }
  return storeText(text, bytes, field.width, isam::columnsOf(field));
}

std::string formatMemo(const char* memo, std::size_t length) {
  return std::string(clipRight({memo, length}));
}

// length is the memo's room in bytes and is blank-filled to its end; columns is the separate limit
// on its displayed width.
std::string parseMemo(std::string_view text, char* memo, std::size_t length, std::size_t columns) {
  return storeText(text, memo, length, columns);
}

}  // namespace vx::data_tool
