/*
 * Tells the isam engine how a SENATE record is stored and sorted, and creates the buffer SEN with
 * the file SENATE over it. The field table is derived from SenRecord, the keys name their parts by
 * index into that table, and kSenateDecl collects everything the file object is constructed from.
 * A current record is held in SEN, its memo in SEN.NOTES.
 */
#include "data/senate.h"

#include <cstddef>
#include <cstdint>

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;

// There is no district in this record, so LOCATION follows the two bytes of STATE directly at 48;
// the number at 88 takes two bytes and ends the record at 90.
static_assert(sizeof(SenRecord) == 90);
static_assert(offsetof(SenRecord, FIRSTNAME) == 0);
static_assert(offsetof(SenRecord, MIDDLENAME) == 15);
static_assert(offsetof(SenRecord, LASTNAME) == 30);
static_assert(offsetof(SenRecord, PARTY) == 45);
static_assert(offsetof(SenRecord, STATE) == 46);
static_assert(offsetof(SenRecord, LOCATION) == 48);
static_assert(offsetof(SenRecord, ZIP_4) == 68);
static_assert(offsetof(SenRecord, PHONE) == 72);
static_assert(offsetof(SenRecord, FAX) == 80);
static_assert(offsetof(SenRecord, SENATENUMBER) == 88);

namespace {

using R = SenRecord;

// Has to match kFields entry for entry, or a key would be built from the wrong field.
enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kParty, kState, kLocation, kZip4, kPhone, kFax, kSenatenumber,
};

constexpr FieldDecl kFields[] = {
    {"SEN:FIRSTNAME", FieldType::String, offsetof(R, FIRSTNAME), sizeof(R::FIRSTNAME)},
    {"SEN:MIDDLENAME", FieldType::String, offsetof(R, MIDDLENAME), sizeof(R::MIDDLENAME)},
    {"SEN:LASTNAME", FieldType::String, offsetof(R, LASTNAME), sizeof(R::LASTNAME)},
    {"SEN:PARTY", FieldType::String, offsetof(R, PARTY), sizeof(R::PARTY)},
    {"SEN:STATE", FieldType::String, offsetof(R, STATE), sizeof(R::STATE)},
    {"SEN:LOCATION", FieldType::String, offsetof(R, LOCATION), sizeof(R::LOCATION)},
    {"SEN:ZIP_4", FieldType::String, offsetof(R, ZIP_4), sizeof(R::ZIP_4)},
    {"SEN:PHONE", FieldType::String, offsetof(R, PHONE), sizeof(R::PHONE)},
    {"SEN:FAX", FieldType::String, offsetof(R, FAX), sizeof(R::FAX)},
    {"SEN:SENATENUMBER", FieldType::Decimal, offsetof(R, SENATENUMBER), sizeof(R::SENATENUMBER)},
};

constexpr uint16_t kPartykeyParts[] = {kParty, kState, kLastname};
// Two parts are enough here: senators of one state are ordered by last name.
constexpr uint16_t kStatekeyParts[] = {kState, kLastname};
constexpr uint16_t kNamekeyParts[] = {kLastname, kFirstname, kMiddlename, kState, kParty};
constexpr uint16_t kCongressnumkeyParts[] = {kSenatenumber};

// The order is fixed by SenBuffer, which opens its keys by number: PARTYKEY 1, STATEKEY 2, NAMEKEY
// 3, CONGRESSNUMKEY 4.
constexpr KeyDecl kKeys[] = {
    {"SEN:PARTYKEY", false, kPartykeyParts},
    {"SEN:STATEKEY", false, kStatekeyParts},
    {"SEN:NAMEKEY", false, kNamekeyParts},
    {"SEN:CONGRESSNUMKEY", true, kCongressnumkeyParts},
};

}  // namespace

constinit const vx::isam::FileDecl kSenateDecl{
    .name = "SENATE",
    .prefix = "SEN",
    .recordLength = sizeof(SenRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = 400,
    .memoName = "SEN:NOTES",
};

SenBuffer SEN;
vx::isam::KeyedFile SENATE(kSenateDecl, static_cast<SenRecord*>(&SEN), SEN.NOTES.bytes);
