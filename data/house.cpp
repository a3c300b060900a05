/*
 * Lays out the HOUSE file for the isam engine: where each field of HouRecord lies, which fields
 * make up each key, and how long record and memo are. The declaration is constant data; the moving
 * parts are the buffer HOU and the file HOUSE built over it. Code that uses the file finds the
 * current record in HOU and its memo in HOU.NOTES.
 */
#include "data/house.h"

#include <cstddef>
#include <cstdint>

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;

// The offsets follow from the widths: STATE at 46 takes two bytes, so DISTRICT starts at 48, and
// HOUSENUMBER at 90 takes the last two of the 92.
static_assert(sizeof(HouRecord) == 92);
static_assert(offsetof(HouRecord, FIRSTNAME) == 0);
static_assert(offsetof(HouRecord, MIDDLENAME) == 15);
static_assert(offsetof(HouRecord, LASTNAME) == 30);
static_assert(offsetof(HouRecord, PARTY) == 45);
static_assert(offsetof(HouRecord, STATE) == 46);
static_assert(offsetof(HouRecord, DISTRICT) == 48);
static_assert(offsetof(HouRecord, LOCATION) == 50);
static_assert(offsetof(HouRecord, ZIP_4) == 70);
static_assert(offsetof(HouRecord, PHONE) == 74);
static_assert(offsetof(HouRecord, FAX) == 82);
static_assert(offsetof(HouRecord, HOUSENUMBER) == 90);

namespace {

using R = HouRecord;

// These values index kFields, so a field added to the table needs its name at the same place here.
enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kParty, kState, kDistrict, kLocation, kZip4, kPhone, kFax, kHousenumber,
};

constexpr FieldDecl kFields[] = {
    {"HOU:FIRSTNAME", FieldType::String, offsetof(R, FIRSTNAME), sizeof(R::FIRSTNAME)},
    {"HOU:MIDDLENAME", FieldType::String, offsetof(R, MIDDLENAME), sizeof(R::MIDDLENAME)},
    {"HOU:LASTNAME", FieldType::String, offsetof(R, LASTNAME), sizeof(R::LASTNAME)},
    {"HOU:PARTY", FieldType::String, offsetof(R, PARTY), sizeof(R::PARTY)},
    {"HOU:STATE", FieldType::String, offsetof(R, STATE), sizeof(R::STATE)},
    {"HOU:DISTRICT", FieldType::Decimal, offsetof(R, DISTRICT), sizeof(R::DISTRICT)},
    {"HOU:LOCATION", FieldType::String, offsetof(R, LOCATION), sizeof(R::LOCATION)},
    {"HOU:ZIP_4", FieldType::String, offsetof(R, ZIP_4), sizeof(R::ZIP_4)},
    {"HOU:PHONE", FieldType::String, offsetof(R, PHONE), sizeof(R::PHONE)},
    {"HOU:FAX", FieldType::String, offsetof(R, FAX), sizeof(R::FAX)},
    {"HOU:HOUSENUMBER", FieldType::Decimal, offsetof(R, HOUSENUMBER), sizeof(R::HOUSENUMBER)},
};

constexpr uint16_t kPartykeyParts[] = {kParty, kState, kLastname};
// Parts run from the most significant down: members sort by state, then by district, and by last
// name within one district.
constexpr uint16_t kStatekeyParts[] = {kState, kDistrict, kLastname};
constexpr uint16_t kNamekeyParts[] = {kLastname, kFirstname, kMiddlename, kState, kParty};
constexpr uint16_t kCongressnumkeyParts[] = {kHousenumber};

// The position in this table, counted from 1, is the number HouBuffer gives its Key members.
constexpr KeyDecl kKeys[] = {
    {"HOU:PARTYKEY", false, kPartykeyParts},
    {"HOU:STATEKEY", false, kStatekeyParts},
    {"HOU:NAMEKEY", false, kNamekeyParts},
    {"HOU:CONGRESSNUMKEY", true, kCongressnumkeyParts},
};

}  // namespace

constinit const vx::isam::FileDecl kHouseDecl{
    .name = "HOUSE",
    .prefix = "HOU",
    .recordLength = sizeof(HouRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = 400,
    .memoName = "HOU:NOTES",
};

// Only the HouRecord part is handed over as the record; the memo and the keys that HouBuffer adds
// lie outside the 92 stored bytes.
HouBuffer HOU;
vx::isam::KeyedFile HOUSE(kHouseDecl, static_cast<HouRecord*>(&HOU), HOU.NOTES.bytes);
