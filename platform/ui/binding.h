// A variable bound to a field of a window instance: the fixed-length text of
// an entry, option group or memo box, or the rows of a list field.
#pragma once

#include <span>
#include <string_view>

namespace vx::ui {

// The rows a list field shows; the list driver keeps them.
class ListRows {
 public:
  virtual ~ListRows() = default;
  virtual int count() const = 0;
  virtual std::string_view row(int index) const = 0;
  virtual int highlighted() const { return -1; }
};

class Binding {
 public:
  Binding() = default;
  Binding(std::span<char> text) : text_(text) {}  // NOLINT(google-explicit-constructor)
  template <std::size_t N>
  Binding(char (&text)[N]) : text_(text, N) {}  // NOLINT(google-explicit-constructor)
  // A record field or other fixed text kept as a `bytes` array.
  template <class Field>
    requires requires(Field& f) { f.bytes[0]; sizeof(f.bytes); }
  Binding(Field& field) : text_(reinterpret_cast<char*>(field.bytes), sizeof(field.bytes)) {}  // NOLINT
  Binding(ListRows& rows) : rows_(&rows) {}  // NOLINT(google-explicit-constructor)

  std::span<char> text() const { return text_; }
  ListRows* rows() const { return rows_; }
  bool empty() const { return text_.empty() && rows_ == nullptr; }

 private:
  std::span<char> text_;
  ListRows* rows_ = nullptr;
};

}  // namespace vx::ui
