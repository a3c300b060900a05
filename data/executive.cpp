/*
 * Lays down how the entries of the Executive branch directory are stored and keyed, and defines
 * the buffer EXE with the file EXECUTIVE over it. kExecutiveDecl gathers the tables above it.
 * Fields and keys are both referred to by position, so the tables, the enum and the key numbers in
 * ExeBuffer must keep matching orders.
 */
#include "data/executive.h"

#include <cstddef>
#include <cstdint>

#include "platform/isam/field_decl.h"

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;
using vx::isam::textField;

// DEPARTMENT, 30 characters at four bytes, runs from 180 to 299; EXECNUMBER takes the last two
// bytes, 332 and 333.
static_assert(sizeof(ExeRecord) == 334);
static_assert(offsetof(ExeRecord, FIRSTNAME) == 0);
static_assert(offsetof(ExeRecord, MIDDLENAME) == 60);
static_assert(offsetof(ExeRecord, LASTNAME) == 120);
static_assert(offsetof(ExeRecord, DEPARTMENT) == 180);
static_assert(offsetof(ExeRecord, PHONE) == 300);
static_assert(offsetof(ExeRecord, EXECNUMBER) == 332);

namespace {

using R = ExeRecord;

enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kDepartment, kPhone, kExecnumber,
};

constexpr FieldDecl kFields[] = {
    textField<decltype(R::FIRSTNAME)>("EXE:FIRSTNAME", offsetof(R, FIRSTNAME)),
    textField<decltype(R::MIDDLENAME)>("EXE:MIDDLENAME", offsetof(R, MIDDLENAME)),
    textField<decltype(R::LASTNAME)>("EXE:LASTNAME", offsetof(R, LASTNAME)),
    textField<decltype(R::DEPARTMENT)>("EXE:DEPARTMENT", offsetof(R, DEPARTMENT)),
    textField<decltype(R::PHONE)>("EXE:PHONE", offsetof(R, PHONE)),
    {"EXE:EXECNUMBER", FieldType::Decimal, offsetof(R, EXECNUMBER), sizeof(R::EXECNUMBER)},
};

constexpr uint16_t kNamekeyParts[] = {kLastname, kFirstname, kMiddlename};
// Entries of one department stand together, by last and then first name within it.
constexpr uint16_t kDeptkeyParts[] = {kDepartment, kLastname, kFirstname};
constexpr uint16_t kPhonekeyParts[] = {kPhone};
constexpr uint16_t kExecnumberkeyParts[] = {kExecnumber};

constexpr KeyDecl kKeys[] = {
    {"EXE:NAMEKEY", false, kNamekeyParts},
    {"EXE:DEPTKEY", false, kDeptkeyParts},
    {"EXE:PHONEKEY", false, kPhonekeyParts},
    {"EXE:EXECNUMBERKEY", true, kExecnumberkeyParts},
};

}  // namespace

// constinit makes the compiler refuse a declaration that needs construction at run time, so it is
// ready before the global file below is built.
constinit const vx::isam::FileDecl kExecutiveDecl{
    .name = "EXECUTIVE",
    .prefix = "EXE",
    .recordLength = sizeof(ExeRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = decltype(ExeBuffer::NOTES)::capacity(),
    .memoName = "EXE:NOTES",
    .memoColumns = decltype(ExeBuffer::NOTES)::columns(),
};

ExeBuffer EXE;
vx::isam::KeyedFile EXECUTIVE(kExecutiveDecl, static_cast<ExeRecord*>(&EXE), EXE.NOTES.bytes);
