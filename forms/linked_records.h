// The restricted change and delete of a contact: both run in a transaction
// over the contact file and its two attached files (on-line services, then
// phones), and neither leaves an attached record without its contact.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "forms/record_numbering.h"
#include "forms/write_result.h"
#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"
#include "platform/ui/window.h"

namespace vx::forms {

// An attached file, its link field to the contact and the key on that field.
struct AttachedFile {
  vx::isam::KeyedFile* file;
  vx::isam::LongField* link;
  vx::isam::Key key;
};

class LinkedRecords {
 public:
  // attached: in the order they are tested.
  LinkedRecords(vx::isam::KeyedFile& contactFile, NumberField number, const std::array<AttachedFile, 2>& attached)
      : contactFile_(contactFile), number_(number), attached_(attached) {}

  // The number of the contact the list handed over, which the tests look for.
  void saveNumber() { savedNumber_ = number_.get(); }

  // Each is refused when it may not write: it has shown why, and after a
  // transaction that could not begin only Cancel is left enabled. Tried means
  // the write and the commit were made, or the write was refused because
  // another station changed or deleted the contact meanwhile; the code tells.
  WriteResult restrictedChange(vx::ui::Window& window);
  WriteResult restrictedDelete(vx::ui::Window& window);

 private:
  std::optional<WriteResult> begin(vx::ui::Window& window);  // nothing: begun
  // Whether an attached record carries the saved number (its buffer then holds it).
  bool referenced(const AttachedFile& attached);
  bool anyReferenced();
  void refuse();
  WriteResult finish();  // after the put or delete of the contact

  vx::isam::KeyedFile& contactFile_;
  NumberField number_;
  std::array<AttachedFile, 2> attached_;
  int64_t savedNumber_ = 0;
};

}  // namespace vx::forms
