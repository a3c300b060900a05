// A text file read line by line from the start. A line ends at LF or CR LF;
// the last line may have no end. Lines are the bytes as stored, of any length:
// what is too long is for the caller to decide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx::os {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens the file for reading. False when it cannot be opened (or is a
  // directory); error() says why and errorNumber() gives the system's error.
  bool open(const std::string& name);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int64_t size() const { return size_; }  // bytes, when it was opened

  // Reads the next line into line(), without its end. False at the end of
  // the file, or when reading failed (error() is set then).
  bool next();
  const std::string& line() const { return line_; }
  std::size_t length() const { return line_.size(); }
  // Bytes from the start of the file to the end of the line just read.
  int64_t position() const { return position_; }
  // True when no line is left to read (it reads ahead to know).
  bool atEnd();

  const std::string& error() const { return error_; }
  int errorNumber() const { return errorNumber_; }

 private:
  bool fill();  // false at the end of the file or on an error
  void fail(int err);

  int fd_ = -1;
  int64_t size_ = 0;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // the unread bytes of the buffer are [start_, end_)
  std::size_t end_ = 0;
  std::string line_;
  int64_t position_ = 0;
  std::string error_;
  int errorNumber_ = 0;
};

}  // namespace vx::os
