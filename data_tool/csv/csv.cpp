/*
 * Reads CSV text row by row and writes fields and rows in the same form. The reader keeps one
 * position and one line count over the whole text; next() hands each field to readQuoted or
 * readPlain, which leave the position at a comma, a line end or the end of the text. The first
 * fault is kept in error_ and ends the reading.
 */
#include "data_tool/csv/csv.h"

namespace vx::data_tool {

// Only a view is kept, so the text must outlive the reader.
CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
}

CsvReader::Result CsvReader::fail(int line, std::string_view what) {
  error_ = "line " + std::to_string(line) + ": " + std::string(what);
  pos_ = text_.size();
  return Result::Error;
}

// Needs pos_ inside the text. A CR counts only with an LF right after it.
bool CsvReader::atLineEnd() const {
  return text_[pos_] == '\n' || (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
}

// Call only where atLineEnd() holds: a CR is taken to have its LF behind it, and both are skipped
// as one line.
void CsvReader::skipLineEnd() {
  pos_ += text_[pos_] == '\r' ? 2 : 1;
  ++line_;
}

CsvReader::Result CsvReader::next(CsvRow& row) {
  if (!error_.empty()) return Result::Error;
  while (pos_ < text_.size() && atLineEnd()) skipLineEnd();
  if (pos_ >= text_.size()) return Result::End;

  // Set after the empty lines are skipped, and before a quoted field can move line_ on.
  row.line = line_;
  row.cells.clear();
  while (true) {
    std::string cell;
    if (text_[pos_] == '"') {
      if (!readQuoted(cell, line_)) return Result::Error;
    } else if (!readPlain(cell)) {
      return Result::Error;
    }
    row.cells.push_back(std::move(cell));
    if (pos_ >= text_.size()) return Result::Row;
    if (text_[pos_] == ',') {
      ++pos_;
      // With "a," at the end of the text there is nothing left to read, so the second field is
      // added here. Before a line end, readPlain returns the empty field itself.
      if (pos_ >= text_.size()) {  // a last, empty field
        row.cells.emplace_back();
        return Result::Row;
      }
      continue;
    }
    skipLineEnd();  // readPlain and readQuoted stop only at a comma or a line end
    return Result::Row;
  }
}

bool CsvReader::readPlain(std::string& cell) {
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !atLineEnd()) {
    char c = text_[pos_];
    if (c == '"') {
      fail(line_, "quote inside an unquoted field");
      return false;
    }
    // A CR before an LF has already ended the loop, so this one stands alone.
    if (c == '\r') {
      fail(line_, "carriage return without line feed");
      return false;
    }
    ++pos_;
  }
  cell.assign(text_.substr(start, pos_ - start));
  return true;
}

bool CsvReader::readQuoted(std::string& cell, int startLine) {
  ++pos_;  // the opening quote
  while (true) {
    if (pos_ >= text_.size()) {
      // Names the line where the field opened, as line_ has by now run on to the end of the text.
      fail(startLine, "quoted field not closed");
      return false;
    }
    char c = text_[pos_++];
    // Line ends inside quotes belong to the field but still count, so later rows report the right
    // line.
    if (c == '\n') ++line_;
    if (c != '"') {
      cell += c;
      continue;
    }
    // A doubled quote stands for one: "a""b" in the text gives a"b.
    if (pos_ < text_.size() && text_[pos_] == '"') {
      cell += '"';
      ++pos_;
      continue;
    }
    if (pos_ < text_.size() && text_[pos_] != ',' && !atLineEnd()) {
      fail(line_, "text after the closing quote of a field");
      return false;
    }
    return true;
  }
}

std::string csvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string csvRow(const std::vector<std::string>& cells) {
  // A lone empty field is quoted, or the row would read as an empty line.
  if (cells.size() == 1 && cells[0].empty()) return "\"\"\r\n";
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    line += csvField(cells[i]);
  }
  line += "\r\n";
  return line;
}

}  // namespace vx::data_tool
