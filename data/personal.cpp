/*
 * Gives the isam engine the shape of the PERSONAL file and creates its buffer PER and the file
 * object PERSONAL over it. Fields are described by offset and size, keys by field index, and
 * kPersonalDecl holds the two tables together. PERSONALNUMBER ties a contact to its phones and
 * services, and it has a key of its own for finding the contact again.
 */
#include "data/personal.h"

#include <cstddef>
#include <cstdint>

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;

// LASTNAME is 20 bytes wide here, so ADDRESS starts at 30 + 20 = 50; the four-byte number at 132
// ends the record at 136.
static_assert(sizeof(PerRecord) == 136);
static_assert(offsetof(PerRecord, FIRSTNAME) == 0);
static_assert(offsetof(PerRecord, MIDDLENAME) == 15);
static_assert(offsetof(PerRecord, LASTNAME) == 30);
static_assert(offsetof(PerRecord, ADDRESS) == 50);
static_assert(offsetof(PerRecord, CITY) == 85);
static_assert(offsetof(PerRecord, STATE) == 105);
static_assert(offsetof(PerRecord, ZIPCODE) == 107);
static_assert(offsetof(PerRecord, COUNTRY) == 117);
static_assert(offsetof(PerRecord, PERSONALNUMBER) == 132);

namespace {

using R = PerRecord;

// Same order as kFields, since the key parts store these values as indexes.
enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kAddress, kCity, kState, kZipcode, kCountry, kPersonalnumber,
};

constexpr FieldDecl kFields[] = {
    {"PER:FIRSTNAME", FieldType::String, offsetof(R, FIRSTNAME), sizeof(R::FIRSTNAME)},
    {"PER:MIDDLENAME", FieldType::String, offsetof(R, MIDDLENAME), sizeof(R::MIDDLENAME)},
    {"PER:LASTNAME", FieldType::String, offsetof(R, LASTNAME), sizeof(R::LASTNAME)},
    {"PER:ADDRESS", FieldType::String, offsetof(R, ADDRESS), sizeof(R::ADDRESS)},
    {"PER:CITY", FieldType::String, offsetof(R, CITY), sizeof(R::CITY)},
    {"PER:STATE", FieldType::String, offsetof(R, STATE), sizeof(R::STATE)},
    {"PER:ZIPCODE", FieldType::String, offsetof(R, ZIPCODE), sizeof(R::ZIPCODE)},
    {"PER:COUNTRY", FieldType::String, offsetof(R, COUNTRY), sizeof(R::COUNTRY)},
    {"PER:PERSONALNUMBER", FieldType::Long, offsetof(R, PERSONALNUMBER), sizeof(R::PERSONALNUMBER)},
};

constexpr uint16_t kPersonalnokeyParts[] = {kPersonalnumber};
constexpr uint16_t kPersonalnamekeyParts[] = {kLastname, kFirstname, kMiddlename};

// The number key comes first and the name key second, matching the 1 and 2 in PerBuffer.
constexpr KeyDecl kKeys[] = {
    {"PER:PERSONALNOKEY", true, kPersonalnokeyParts},
    {"PER:PERSONALNAMEKEY", false, kPersonalnamekeyParts},
};

}  // namespace

// memoLength repeats the 400 of NOTES in PerBuffer; the two must change together.
constinit const vx::isam::FileDecl kPersonalDecl{
    .name = "PERSONAL",
    .prefix = "PER",
    .recordLength = sizeof(PerRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = 400,
    .memoName = "PER:NOTES",
};

PerBuffer PER;
vx::isam::KeyedFile PERSONAL(kPersonalDecl, static_cast<PerRecord*>(&PER), PER.NOTES.bytes);
