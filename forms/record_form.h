// The record form procedure shared by the nine forms. A form learns its action
// from the pending key code (Ins add, Enter or the mouse selection change, Del
// delete), works on its file's record buffer and leaves the outcome as the
// file's current record: the written record, none after a delete or a cancel
// of an add or change, the untouched record after a cancelled delete.
//
// The three kinds differ only in their description: an attached form has a
// link to set, a numbered form a record number, a contact form a record
// number and attached files.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "forms/contact_link.h"
#include "forms/linked_records.h"
#include "forms/record_numbering.h"
#include "platform/isam/keyed_file.h"
#include "platform/ui/binding.h"
#include "platform/ui/screen_structure.h"
#include "platform/ui/window.h"

namespace vx::forms {

// The record number of a numbered or contact form.
struct RecordNumber {
  NumberField field;
  vx::isam::Key key;              // the unique key on it
  std::string_view keyFieldText;  // in the duplicate key message: " Bus:BusinessNumber "
};

// A rule that enables the entries fitting another field's value: applied after
// the window opens for an add or a change and each time `field` is accepted.
struct EntryRule {
  int field;
  void (*apply)(vx::ui::Window& window);
};

struct FormDescription {
  const vx::ui::ScreenStructure& window;
  vx::isam::KeyedFile& file;
  // Binds the action message, then the data fields in screen order.
  void (*bind)(vx::ui::Window& window, vx::ui::Binding actionMessage);
  std::string_view fileLine;  // "The file: Business could not be updated"
  std::optional<RecordNumber> number = std::nullopt;                  // numbered and contact forms
  std::optional<std::array<AttachedFile, 2>> attached = std::nullopt;  // contact forms
  std::optional<ContactLink> contact = std::nullopt;  // attached forms
  std::optional<EntryRule> entryRule = std::nullopt;
};

// Runs the form to its end; the window is closed and freed on every way out.
void runRecordForm(const FormDescription& form);

}  // namespace vx::forms
