// A variable bound to a field of a window instance: the fixed-length text of
// an entry, option group or memo box, a number field shown through a numeric
// picture, or the rows of a list field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/isam/fields.h"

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
  Binding(std::span<char> text) : text_(text), columns_(text.size()) {}  // NOLINT(google-explicit-constructor)
  template <std::size_t N>
  Binding(char (&text)[N]) : text_(text, N), columns_(N) {}  // NOLINT(google-explicit-constructor)
  // A record field or other fixed text kept as a `char bytes[N]` array of
  // UTF-8 that may take Field::columns() columns.
  template <class Field>
    requires std::is_same_v<std::remove_extent_t<decltype(Field::bytes)>, char>
  Binding(Field& field) : text_(field.bytes, sizeof(field.bytes)), columns_(Field::columns()) {}  // NOLINT
  Binding(isam::DecimalField& number) : decimal_(&number) {}  // NOLINT(google-explicit-constructor)
  Binding(isam::LongField& number) : long_(&number) {}        // NOLINT(google-explicit-constructor)
  Binding(ListRows& rows) : rows_(&rows) {}                   // NOLINT(google-explicit-constructor)

  std::span<char> text() const { return text_; }
  // The columns the text may take (its bytes may be more).
  std::size_t columns() const { return columns_; }
  ListRows* rows() const { return rows_; }
  bool isNumber() const { return decimal_ != nullptr || long_ != nullptr; }
  int64_t number() const;
  // Stores the value, held to the range of the field.
  void setNumber(int64_t value) const;
  bool empty() const { return text_.empty() && rows_ == nullptr && !isNumber(); }

 private:
  std::span<char> text_;
  std::size_t columns_ = 0;
  isam::DecimalField* decimal_ = nullptr;
  isam::LongField* long_ = nullptr;
  ListRows* rows_ = nullptr;
};

inline int64_t Binding::number() const {
  if (decimal_ != nullptr) return decimal_->get();
  if (long_ != nullptr) return long_->get();
  return 0;
}

inline void Binding::setNumber(int64_t value) const {
  if (decimal_ != nullptr) {
    decimal_->set(static_cast<int>(std::clamp<int64_t>(value, isam::DecimalField::kMin, isam::DecimalField::kMax)));
  }
  if (long_ != nullptr) long_->set(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

}  // namespace vx::ui
