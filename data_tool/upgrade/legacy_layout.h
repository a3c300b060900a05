// The record layout of formats 2 and 3, derived from the declaration of
// today: each text took a byte a column, in code page 437, and the fields
// lay one after the other in the order declared. Records of that layout are
// turned into records of today's, their text into UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

class LegacyLayout {
 public:
  explicit LegacyLayout(const isam::FileDecl& current);
  LegacyLayout(const LegacyLayout&) = delete;
  LegacyLayout& operator=(const LegacyLayout&) = delete;

  // The declaration those files were written with (its signature is theirs),
  // as a set of format 3.
  const isam::FileDecl& decl() const { return legacy_; }

  // The record of today's layout holding what the legacy record holds; ""
  // when done, else what does not fit ("PHO:PHONENUMBER: ...").
  std::string convertRecord(std::string_view legacy, std::string* current) const;
  // A memo's text in UTF-8 (line breaks kept), NFC.
  static std::string convertMemo(std::string_view legacy);

 private:
  const isam::FileDecl& current_;
  std::vector<isam::FieldDecl> fields_;
  isam::FileDecl legacy_;
};

}  // namespace vx::data_tool
