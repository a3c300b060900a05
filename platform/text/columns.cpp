/*
 * Measures UTF-8 text in display columns and cuts, slices or pads it to a given width. Text is
 * walked cluster by cluster and each cluster is charged the width of its base, so the cutting and
 * padding functions agree on where a column falls. Measuring and cutting plain ASCII skip the
 * walk, since a byte count gives the same answer. padToColumns builds on cutToColumns, and
 * columnSlice ends in padToColumns.
 */
#include "platform/text/columns.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "platform/text/clusters.h"
#include "platform/text/utf8.h"

namespace vx::text {
namespace {

// Jamo vowels and finals join the leading consonant before them.
bool isTrailingJamo(char32_t c) {
  const int32_t type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_HANGUL_SYLLABLE_TYPE);
  return type == U_HST_VOWEL_JAMO || type == U_HST_TRAILING_JAMO;
}

// ASCII without CR LF: a byte is a cluster of one column.
bool isPlainAscii(std::string_view text) {
  return isAscii(text) && text.find('\r') == std::string_view::npos;
}

}  // namespace

bool isCombiningMark(char32_t codePoint) {
  const int8_t category = u_charType(static_cast<UChar32>(codePoint));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

int codePointColumns(char32_t codePoint) {
  if (codePoint < 0x7F) return 1;
  // Latin-1 and the screens' box drawing, blocks and shapes: one column each
  // (all but the soft hyphen), without asking the tables.
  if (codePoint < 0x300) return codePoint == 0xAD ? 0 : 1;
  if (codePoint >= 0x2500 && codePoint < 0x2600) return 1;
  const auto c = static_cast<UChar32>(codePoint);
  // Tested before the width table, which calls some marks wide: U+3099, the combining kana voicing
  // mark, is East Asian wide there but adds no column.
  if (isCombiningMark(codePoint) || u_charType(c) == U_FORMAT_CHAR || isTrailingJamo(codePoint) ||
      u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
    return 0;
  }
  const int32_t width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

bool ambiguousWidth(char32_t codePoint) {
  return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_EAST_ASIAN_WIDTH) == U_EA_AMBIGUOUS;
}

int clusterColumns(std::string_view cluster) {
  if (cluster.empty()) return 0;
  const char32_t base = decodeAt(cluster, 0).codePoint;
  if (isCombiningMark(base)) return 1;
  return codePointColumns(base);
}

int columnsOf(std::string_view text) {
  if (isPlainAscii(text)) return static_cast<int>(text.size());
  int columns = 0;
  forEachCluster(text, [&](std::string_view cluster) {
    columns += clusterColumns(cluster);
    return true;
  });
  return columns;
}

std::string_view cutToColumns(std::string_view text, int columns) {
  if (columns <= 0) return text.substr(0, 0);
  if (isPlainAscii(text)) {
    return text.substr(0, std::min(text.size(), static_cast<std::size_t>(columns)));
  }
  std::size_t end = 0;
  int used = 0;
  forEachCluster(text, [&](std::string_view cluster) {
    const int width = clusterColumns(cluster);
    // With 2 columns, "a한b" stops at the wide syllable (1 + 2 > 2) and gives "a", one column
    // short. A cluster of no width right after a full line still fits.
    if (used + width > columns) return false;
    used += width;
    end += cluster.size();
    return true;
  });
  return text.substr(0, end);
}

std::string columnSlice(std::string_view text, int from, int columns) {
  std::string out;
  int at = 0;
  const int end = from + columns;
  forEachCluster(text, [&](std::string_view cluster) {
    const int width = clusterColumns(cluster);
    if (at >= end) return false;
    if (at >= from && at + width <= end) {
      out.append(cluster);
    } else if (at + width > from) {
      // A cluster only partly inside gives a blank for each of its columns inside. Slicing "한a"
      // from 1 for 2 columns: the syllable spans 0 to 2, so min(2, 3) - max(0, 1) = 1 blank, then
      // "a" fits whole.
      out.append(static_cast<std::size_t>(std::min(at + width, end) - std::max(at, from)), ' ');
    }
    at += width;
    return true;
  });
  return padToColumns(out, columns);
}

std::string_view cutToBytes(std::string_view text, std::size_t bytes) {
  // Also keeps bytes + 1 below from overflowing or passing the end.
  if (bytes >= text.size()) return text;
  return text.substr(0, previousClusterBoundary(text, bytes + 1));  // the last boundary at or before `bytes`
}

std::string padToColumns(std::string_view text, int columns) {
  std::string_view cut = cutToColumns(text, columns);
  std::string out(cut);
  out.append(static_cast<std::size_t>(std::max(0, columns - columnsOf(cut))), ' ');
  return out;
}

}  // namespace vx::text
