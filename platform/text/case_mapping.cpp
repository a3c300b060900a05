/*
 * Maps letter case one code point at a time through ICU's simple mappings, either over a whole
 * text or at word starts. capitalizeText walks clusters, so a base letter is mapped while its
 * combining marks are copied unchanged.
 */
#include "platform/text/case_mapping.h"

#include <unicode/uchar.h>

#include "platform/text/clusters.h"
#include "platform/text/utf8.h"

namespace vx::text {
namespace {

// The cluster with its base mapped; its marks stay as they are.
void appendMappedCluster(std::string& out, std::string_view cluster, char32_t (*map)(char32_t)) {
  Decoded base = decodeAt(cluster, 0);
  appendUtf8(out, map(base.codePoint));
  out.append(cluster.substr(base.next));
}

}  // namespace

char32_t upperSimple(char32_t codePoint) {
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(codePoint)));
}

char32_t titleSimple(char32_t codePoint) {
  return static_cast<char32_t>(u_totitle(static_cast<UChar32>(codePoint)));
}

std::string upperText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    Decoded d = decodeAt(text, i);
    appendUtf8(out, upperSimple(d.codePoint));
    i = d.next;
  }
  return out;
}

char32_t capitalizeTyped(char32_t typed, bool atWordStart) { return atWordStart ? titleSimple(typed) : typed; }

std::string capitalizeText(std::string_view text, bool startsAtWordStart) {
  std::string out;
  out.reserve(text.size());
  bool wordStart = startsAtWordStart;
  forEachCluster(text, [&](std::string_view cluster) {
    if (wordStart) {
      appendMappedCluster(out, cluster, titleSimple);
    } else {
      out.append(cluster);
    }
    // Only a plain space starts a new word: "de la" gives "De La", but a letter after a tab, a
    // hyphen or a space carrying a combining mark stays as it is.
    wordStart = cluster == " ";
    return true;
  });
  return out;
}

}  // namespace vx::text
