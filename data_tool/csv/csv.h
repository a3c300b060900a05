// Comma-separated values as RFC 4180 writes them: fields that hold a comma, a
// quote or a line end are quoted, quotes doubled; rows end with CRLF. The
// reader also takes bare LF line ends, skips empty lines and a leading UTF-8
// byte order mark (spreadsheets write one).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::data_tool {

struct CsvRow {
  int line = 0;  // line of the input the row starts on, from 1
  std::vector<std::string> cells;
};

class CsvReader {
 public:
  enum class Result { Row, End, Error };

  explicit CsvReader(std::string_view text);

  // Reads the next row. After Error, error() says what and where, and every
  // further call gives Error again: the rows after a quoting fault cannot be
  // told apart reliably.
  Result next(CsvRow& row);
  const std::string& error() const { return error_; }

 private:
  Result fail(int line, std::string_view what);
  bool atLineEnd() const;
  void skipLineEnd();
  bool readQuoted(std::string& cell, int startLine);
  bool readPlain(std::string& cell);

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
};

// One field, quoted when it must be.
std::string csvField(std::string_view value);

// A whole row with its CRLF.
std::string csvRow(const std::vector<std::string>& cells);

}  // namespace vx::data_tool
