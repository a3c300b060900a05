// Grapheme clusters: what a reader takes for one character (a letter with its
// combining marks, a Hangul syllable of jamo, an emoji sequence). The editors
// move and cut by clusters, never inside one. Offsets are byte offsets into
// UTF-8 text.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace vx::text {

// The boundary after the cluster that starts at or contains `offset`
// (text.size() at the end), and the boundary before `offset` (0 at the start).
std::size_t nextClusterBoundary(std::string_view text, std::size_t offset);
std::size_t previousClusterBoundary(std::string_view text, std::size_t offset);

// Calls visit for each cluster in order, until it returns false.
void forEachCluster(std::string_view text, const std::function<bool(std::string_view)>& visit);

int clusterCount(std::string_view text);

// True when the code point, typed after `before`, joins its last cluster
// (a combining mark, a joiner and what it joins, a jamo vowel) instead of
// starting one of its own.
bool joinsLastCluster(std::string_view before, char32_t next);

}  // namespace vx::text
