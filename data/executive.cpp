/*
 * Describes the EXECUTIVE file to the isam engine and defines the two globals a program uses with
 * it. The field table gives the place of each member of ExeRecord, the key table picks fields out
 * of it by index, and kExecutiveDecl joins both with the record and memo lengths. EXECUTIVE is
 * built over EXE, so records pass through EXE's fields and memos through EXE.NOTES.
 */
#include "data/executive.h"

#include <cstddef>
#include <cstdint>

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;

// Pins the stored layout: 15 + 15 + 15 + 30 + 8 + 2 = 85 bytes with no padding, so a changed width
// fails to compile.
static_assert(sizeof(ExeRecord) == 85);
static_assert(offsetof(ExeRecord, FIRSTNAME) == 0);
static_assert(offsetof(ExeRecord, MIDDLENAME) == 15);
static_assert(offsetof(ExeRecord, LASTNAME) == 30);
static_assert(offsetof(ExeRecord, DEPARTMENT) == 45);
static_assert(offsetof(ExeRecord, PHONE) == 75);
static_assert(offsetof(ExeRecord, EXECNUMBER) == 83);

namespace {

using R = ExeRecord;

// Must keep the order of kFields, because the key parts below are positions in that table.
enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kDepartment, kPhone, kExecnumber,
};

constexpr FieldDecl kFields[] = {
    {"EXE:FIRSTNAME", FieldType::String, offsetof(R, FIRSTNAME), sizeof(R::FIRSTNAME)},
    {"EXE:MIDDLENAME", FieldType::String, offsetof(R, MIDDLENAME), sizeof(R::MIDDLENAME)},
    {"EXE:LASTNAME", FieldType::String, offsetof(R, LASTNAME), sizeof(R::LASTNAME)},
    {"EXE:DEPARTMENT", FieldType::String, offsetof(R, DEPARTMENT), sizeof(R::DEPARTMENT)},
    {"EXE:PHONE", FieldType::String, offsetof(R, PHONE), sizeof(R::PHONE)},
    {"EXE:EXECNUMBER", FieldType::Decimal, offsetof(R, EXECNUMBER), sizeof(R::EXECNUMBER)},
};

constexpr uint16_t kNamekeyParts[] = {kLastname, kFirstname, kMiddlename};
constexpr uint16_t kDeptkeyParts[] = {kDepartment, kLastname, kFirstname};
constexpr uint16_t kPhonekeyParts[] = {kPhone};
constexpr uint16_t kExecnumberkeyParts[] = {kExecnumber};

// ExeBuffer refers to these keys by position, NAMEKEY as 1 up to EXECNUMBERKEY as 4, so reordering
// here means renumbering there.
constexpr KeyDecl kKeys[] = {
    {"EXE:NAMEKEY", false, kNamekeyParts},
    {"EXE:DEPTKEY", false, kDeptkeyParts},
    {"EXE:PHONEKEY", false, kPhonekeyParts},
    {"EXE:EXECNUMBERKEY", true, kExecnumberkeyParts},
};

}  // namespace

constinit const vx::isam::FileDecl kExecutiveDecl{
    .name = "EXECUTIVE",
    .prefix = "EXE",
    .recordLength = sizeof(ExeRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = 400,
    .memoName = "EXE:NOTES",
};

ExeBuffer EXE;
vx::isam::KeyedFile EXECUTIVE(kExecutiveDecl, static_cast<ExeRecord*>(&EXE), EXE.NOTES.bytes);
