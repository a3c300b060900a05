// Display columns, as a terminal lays text out: an East Asian wide or
// fullwidth character takes two, a combining mark or a zero-width character
// none, anything else one. Counted by cluster: a cluster is as wide as its
// first code point, its base.
#pragma once

#include <string>
#include <string_view>

namespace vx::text {

int codePointColumns(char32_t codePoint);
// A combining mark (non-spacing or enclosing): it sits on the character before.
bool isCombiningMark(char32_t codePoint);
// East Asian "ambiguous" width: one column, but two on a terminal set up
// for CJK text.
bool ambiguousWidth(char32_t codePoint);

// A cluster whose base is a combining mark (nothing before it to sit on)
// still shows, over a blank: one column.
int clusterColumns(std::string_view cluster);

int columnsOf(std::string_view text);

// The longest prefix of whole clusters that fits in `columns`: a wide
// character that would stick out is left out, never halved.
std::string_view cutToColumns(std::string_view text, int columns);

// The text cut to `columns`, then padded with blanks to exactly `columns`.
std::string padToColumns(std::string_view text, int columns);

// The columns from..from+columns of the text, padded to exactly `columns`;
// a wide character cut by either edge shows as a blank.
std::string columnSlice(std::string_view text, int from, int columns);

// The longest prefix of whole clusters in at most `bytes` bytes.
std::string_view cutToBytes(std::string_view text, std::size_t bytes);

}  // namespace vx::text
