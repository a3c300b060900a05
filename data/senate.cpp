/*
 * Ties the layout of SenRecord to the description the file manager works from. The asserts pin the
 * byte layout, the field table gives each field's place in it, and the key tables name fields by
 * their index in that table. kSenateDecl gathers the tables, and SENATE is built from it together
 * with the buffer SEN.
 */
#include "data/senate.h"

#include <cstddef>
#include <cstdint>

#include "platform/isam/field_decl.h"

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;
using vx::isam::textField;

// A text column takes four bytes: the 15 of FIRSTNAME fill 60, the 20 of LOCATION fill 80, from
// 192 to 272. SENATENUMBER has the last two bytes.
static_assert(sizeof(SenRecord) == 354);
static_assert(offsetof(SenRecord, FIRSTNAME) == 0);
static_assert(offsetof(SenRecord, MIDDLENAME) == 60);
static_assert(offsetof(SenRecord, LASTNAME) == 120);
static_assert(offsetof(SenRecord, PARTY) == 180);
static_assert(offsetof(SenRecord, STATE) == 184);
static_assert(offsetof(SenRecord, LOCATION) == 192);
static_assert(offsetof(SenRecord, ZIP_4) == 272);
static_assert(offsetof(SenRecord, PHONE) == 288);
static_assert(offsetof(SenRecord, FAX) == 320);
static_assert(offsetof(SenRecord, SENATENUMBER) == 352);

namespace {

using R = SenRecord;

// Keep in the order of kFields: the key parts below use these values as indexes into it.
enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kParty, kState, kLocation, kZip4, kPhone, kFax, kSenatenumber,
};

constexpr FieldDecl kFields[] = {
    textField<decltype(R::FIRSTNAME)>("SEN:FIRSTNAME", offsetof(R, FIRSTNAME)),
    textField<decltype(R::MIDDLENAME)>("SEN:MIDDLENAME", offsetof(R, MIDDLENAME)),
    textField<decltype(R::LASTNAME)>("SEN:LASTNAME", offsetof(R, LASTNAME)),
    textField<decltype(R::PARTY)>("SEN:PARTY", offsetof(R, PARTY)),
    textField<decltype(R::STATE)>("SEN:STATE", offsetof(R, STATE)),
    textField<decltype(R::LOCATION)>("SEN:LOCATION", offsetof(R, LOCATION)),
    textField<decltype(R::ZIP_4)>("SEN:ZIP_4", offsetof(R, ZIP_4)),
    textField<decltype(R::PHONE)>("SEN:PHONE", offsetof(R, PHONE)),
    textField<decltype(R::FAX)>("SEN:FAX", offsetof(R, FAX)),
    {"SEN:SENATENUMBER", FieldType::Decimal, offsetof(R, SENATENUMBER), sizeof(R::SENATENUMBER)},
};

constexpr uint16_t kPartykeyParts[] = {kParty, kState, kLastname};
constexpr uint16_t kStatekeyParts[] = {kState, kLastname};
constexpr uint16_t kNamekeyParts[] = {kLastname, kFirstname, kMiddlename, kState, kParty};
constexpr uint16_t kCongressnumkeyParts[] = {kSenatenumber};

// The key numbers in SenBuffer count from 1 in this order, so NAMEKEY, third here, is number 3
// there.
constexpr KeyDecl kKeys[] = {
    {"SEN:PARTYKEY", false, kPartykeyParts},
    {"SEN:STATEKEY", false, kStatekeyParts},
    {"SEN:NAMEKEY", false, kNamekeyParts},
    {"SEN:CONGRESSNUMKEY", true, kCongressnumkeyParts},
};

}  // namespace

// constinit has the declaration ready before any constructor runs at start-up, SENATE's included.
constinit const vx::isam::FileDecl kSenateDecl{
    .name = "SENATE",
    .prefix = "SEN",
    .recordLength = sizeof(SenRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = decltype(SenBuffer::NOTES)::capacity(),
    .memoName = "SEN:NOTES",
    .memoColumns = decltype(SenBuffer::NOTES)::columns(),
};

SenBuffer SEN;
// The record pointer covers only the stored SenRecord part of SEN; the memo bytes are handed over
// separately.
vx::isam::KeyedFile SENATE(kSenateDecl, static_cast<SenRecord*>(&SEN), SEN.NOTES.bytes);
