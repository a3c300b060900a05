/*
 * Measures text against a field's two limits, screen columns and bytes, and cuts it only between
 * clusters, so that no character is stored in part.
 */
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/isam/fields.h"
#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/utf8.h"

namespace vx::isam {

std::size_t fittingPrefix(std::string_view text, std::size_t columns, std::size_t bytes) {
  // ASCII without CR LF (one cluster) takes a column a byte.
  if (text::isAscii(text) && text.find('\r') == std::string_view::npos) return std::min({text.size(), columns, bytes});
  std::size_t used = 0;
  std::size_t length = 0;
  text::forEachCluster(text, [&](std::string_view cluster) {
    std::size_t width = static_cast<std::size_t>(text::clusterColumns(cluster));
    // Both limits must hold after the cluster is added. With 3 columns, two double-width
    // characters would take 4, so the first stays alone and its last column is left over.
    if (used + width > columns || length + cluster.size() > bytes) return false;
    used += width;
    length += cluster.size();
    return true;
  });
  return length;
}

bool fitsField(std::string_view text, std::size_t columns, std::size_t bytes) {
  return fittingPrefix(text, columns, bytes) == text.size();
}

std::size_t columnsOfText(std::string_view text) {
  return static_cast<std::size_t>(text::columnsOf(text));
}

}  // namespace vx::isam
