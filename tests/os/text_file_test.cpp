// The text file reader: line ends, positions, long lines and files that
// cannot be opened.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/text_file.h"
#include "tests/data/temp_dir.h"

namespace vx::os {
namespace {

// The tests write exact bytes to a file, read it back through TextFile and compare the results.
// linesOf does both steps for the line tests and checks size, length and the end state on the way.
// It returns each text with the position after it, which the defaulted == compares together. The
// last test instead opens names that must fail.
struct Line {
  std::string text;
  int64_t position;
  friend bool operator==(const Line&, const Line&) = default;
};

void writeFile(const std::string& name, const std::string& bytes) {
  // Binary mode keeps LF and CR LF as given, and the stream closes on return, so the bytes are
  // written out before linesOf opens the file.
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// Every line of the file with the position after it.
std::vector<Line> linesOf(const std::string& bytes) {
  writeFile("lines.txt", bytes);
  TextFile file;
  EXPECT_TRUE(file.open("lines.txt"));
  EXPECT_EQ(file.size(), static_cast<int64_t>(bytes.size()));
  std::vector<Line> lines;
  while (!file.atEnd()) {
    EXPECT_TRUE(file.next());
    EXPECT_EQ(file.length(), file.line().size());
    lines.push_back({file.line(), file.position()});
  }
  // Running out of lines is not a failure: next() returns false but error() stays empty.
  EXPECT_FALSE(file.next());
  EXPECT_TRUE(file.error().empty());
  return lines;
}

TEST(TextFile, LinesEndAtLineFeedOrCarriageReturnLineFeed) {
  vx::testing::TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Line> lines;
  };
  // Positions count the line end that the text leaves out: in "a\r\nb" the first line ends at 1 +
  // 2 = 3, the unended last one at 4.
  const Case cases[] = {
      {"an empty file has no line", "", {}},
      {"LF", "a\nbc\n", {{"a", 2}, {"bc", 5}}},
      {"CR LF, and a last line without an end", "a\r\nb", {{"a", 3}, {"b", 4}}},
      {"empty lines", "\n\r\n", {{"", 1}, {"", 3}}},
      {"a CR without LF is text", "a\rb\nc\r", {{"a\rb", 4}, {"c\r", 6}}},
      {"bytes as stored", "\xC3\xA9t\xC3\xA9\n\f\n", {{"\xC3\xA9t\xC3\xA9", 6}, {"\f", 8}}},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.bytes), c.lines) << c.what;
}

TEST(TextFile, LinesLongerThanWhatItReadsAtOnce) {
  vx::testing::TempDir dir;
  // The CR of the first line is the last byte of a 64 KiB read, its LF the first of the next.
  std::string first(65535, 'x');
  // Longer than three 64 KiB reads (196608 bytes), so the line must be joined from several.
  std::string second(200000, 'y');
  std::vector<Line> lines = linesOf(first + "\r\n" + second + "\n" + "end");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (Line{first, 65537}));
  EXPECT_EQ(lines[1], (Line{second, 65537 + 200001}));
  EXPECT_EQ(lines[2], (Line{"end", 65537 + 200001 + 3}));
}

TEST(TextFile, SaysWhyAFileCannotBeOpened) {
  vx::testing::TempDir dir;
  // POSIX lets a directory be opened read-only, so a successful open alone does not prove a
  // readable file.
  std::filesystem::create_directory("folder");
  struct Case {
    const char* name;
    int errorNumber;
    const char* error;
  };
  const Case cases[] = {
      {"missing.txt", ENOENT, "No such file or directory"},
      {"folder", EISDIR, "Is a directory"},
  };
  for (const Case& c : cases) {
    TextFile file;
    EXPECT_FALSE(file.open(c.name)) << c.name;
    EXPECT_FALSE(file.isOpen()) << c.name;
    EXPECT_EQ(file.errorNumber(), c.errorNumber) << c.name;
    EXPECT_EQ(file.error(), c.error) << c.name;
    EXPECT_FALSE(file.next()) << c.name;
  }
}

}  // namespace
}  // namespace vx::os
