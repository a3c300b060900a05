/*
 * Pins how UTF-8 text splits into clusters, the characters a user sees. The walk with a callback
 * is checked against listed clusters, and its result then gives the expected byte offsets for the
 * two boundary functions. A last group of cases asks whether a typed code point would extend the
 * cluster before it.
 */
#include "platform/text/clusters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx::text {
namespace {

std::vector<std::string> clustersOf(std::string_view text) {
  std::vector<std::string> out;
  forEachCluster(text, [&](std::string_view cluster) {
    out.emplace_back(cluster);
    // True asks for the next cluster; the walk would otherwise not be sure to reach the end of the
    // text.
    return true;
  });
  return out;
}

TEST(Clusters, WhatCountsAsOneCharacter) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> clusters;
  };
  const Case cases[] = {
      {"ascii", "ab", {"a", "b"}},
      {"CR LF", "a\r\nb", {"a", "\r\n", "b"}},
      {"composed", "øå", {"ø", "å"}},
      {"decomposed e acute", "e\u0301x", {"e\u0301", "x"}},
      {"a mark NFC cannot join", "q\u0301\u0323!", {"q\u0301\u0323", "!"}},
      {"a mark with nothing before", "\u0301a", {"\u0301", "a"}},
      {"wide", "王小", {"王", "小"}},
      {"Hangul jamo", "\u1100\u1161\u11A8김", {"\u1100\u1161\u11A8", "김"}},
      {"emoji with skin tone", "👍🏽!", {"👍🏽", "!"}},
      {"emoji joined", "👩\u200D💻x", {"👩\u200D💻", "x"}},
      {"flag", "🇸🇪🇳🇴", {"🇸🇪", "🇳🇴"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clustersOf(c.text), c.clusters);
    EXPECT_EQ(clusterCount(c.text), static_cast<int>(c.clusters.size()));
  }
}

TEST(Clusters, BoundariesForwardAndBackMatchTheClusters) {
  for (std::string text : {"Søren e\u0301 王小明 👍🏽 a\r\nb", "plain ascii", ""}) {
    SCOPED_TRACE(text);
    // Running sums of the cluster sizes: "a\r\nb" gives 0, 1, 3, 4. Empty text leaves just the 0,
    // so the loop is skipped and the two checks at the text's ends remain.
    std::vector<std::size_t> boundaries = {0};
    for (const std::string& cluster : clustersOf(text)) boundaries.push_back(boundaries.back() + cluster.size());
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
      EXPECT_EQ(nextClusterBoundary(text, boundaries[i - 1]), boundaries[i]);
      EXPECT_EQ(previousClusterBoundary(text, boundaries[i]), boundaries[i - 1]);
    }
    EXPECT_EQ(nextClusterBoundary(text, text.size()), text.size());
    EXPECT_EQ(previousClusterBoundary(text, 0), 0u);
  }
}

TEST(Clusters, AnOffsetInsideAClusterMovesToItsEdges) {
  const std::string text = "xe\u0301y";  // e acute spans bytes 1..3
  EXPECT_EQ(nextClusterBoundary(text, 2), 4u);
  // Offset 3 is the second byte of the mark, not even the start of a code point, and still moves
  // back to the e at 1.
  EXPECT_EQ(previousClusterBoundary(text, 3), 1u);
}

TEST(Clusters, ATypedCodePointJoinsTheCharacterBeforeOrStartsItsOwn) {
  struct Case {
    const char* before;
    char32_t next;
    bool joins;
  };
  // A mark needs something to join: after empty text it starts its own cluster, after a blank it
  // joins the blank.
  const Case cases[] = {
      {"e", 0x301, true},     {"Ce\u0301", 0x323, true}, {"a", U'b', false},       {"", 0x301, false},
      {"\u1100", 0x1161, true}, {"👍", 0x1F3FD, true},    {"👩\u200D", U'💻', true}, {"王", U'小', false},
      {" ", 0x301, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " + U+" << std::hex << static_cast<uint32_t>(c.next));
    EXPECT_EQ(joinsLastCluster(c.before, c.next), c.joins);
  }
}

TEST(Clusters, NestedWalksDoNotDisturbEachOther) {
  std::vector<std::string> outer;
  forEachCluster("ø王", [&](std::string_view cluster) {
    outer.emplace_back(cluster);
    // This count runs inside an unfinished walk, so iteration state shared between the two would
    // make the outer walk lose its place.
    EXPECT_EQ(clusterCount("e\u0301e\u0301"), 2);
    return true;
  });
  EXPECT_EQ(outer, (std::vector<std::string>{"ø", "王"}));
}

}  // namespace
}  // namespace vx::text
