// Fields of a record image as text and back, the way `vexlor-data` dumps and
// loads them: texts without their trailing blanks, numbers in decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

// A column of a dump: a field of the declaration, or the memo (field -1).
struct Column {
  std::string name;
  int field;
};

// The columns a dump writes: every field that names bytes of its own (group
// members and overlays are left out, their bytes are in the group), then the
// memo when the file has one.
std::vector<Column> dumpColumns(const isam::FileDecl& decl);

// A header name: the full name ("BUS:LASTNAME") or the name without its
// prefix ("LASTNAME"), in any letter case, blanks around it ignored; any field may be named, group
// members and overlays included. nullopt when the file has no such field.
std::optional<Column> findColumn(const isam::FileDecl& decl, std::string_view name);

// Byte range a column covers in the record; the memo covers none.
bool columnsOverlap(const isam::FileDecl& decl, const Column& a, const Column& b);

// A record image with every text blank and every number zero.
std::string blankRecord(const isam::FileDecl& decl);

std::string formatField(const isam::FieldDecl& field, const char* record);

// The value of a LONG or DECIMAL field of the record image.
int64_t fieldNumber(const isam::FieldDecl& field, const char* record);

// Stores text into the field of the record image; returns "" or what is wrong:
// a text that takes more columns or bytes than the field has.
std::string parseField(const isam::FieldDecl& field, std::string_view text, char* record);

// The memo text of a buffer without its trailing blanks, and back into a
// buffer of length bytes for a memo of the columns given.
std::string formatMemo(const char* memo, std::size_t length);
std::string parseMemo(std::string_view text, char* memo, std::size_t length, std::size_t columns);

}  // namespace vx::data_tool
