/*
 * Sets out the stored record of a House member, its four keys and its memo, and builds HOUSE from
 * them over the buffer HOU. Offsets and sizes are taken from HouRecord itself, so kFields follows
 * a change of the struct, while the assertions hold the struct to fixed numbers.
 */
#include "data/house.h"

#include <cstddef>
#include <cstdint>

#include "platform/isam/field_decl.h"

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;
using vx::isam::textField;

// The two-byte DISTRICT at 192 puts LOCATION at 194, and its 20 characters at four bytes put ZIP_4
// at 194 + 80 = 274.
static_assert(sizeof(HouRecord) == 356);
static_assert(offsetof(HouRecord, FIRSTNAME) == 0);
static_assert(offsetof(HouRecord, MIDDLENAME) == 60);
static_assert(offsetof(HouRecord, LASTNAME) == 120);
static_assert(offsetof(HouRecord, PARTY) == 180);
static_assert(offsetof(HouRecord, STATE) == 184);
static_assert(offsetof(HouRecord, DISTRICT) == 192);
static_assert(offsetof(HouRecord, LOCATION) == 194);
static_assert(offsetof(HouRecord, ZIP_4) == 274);
static_assert(offsetof(HouRecord, PHONE) == 290);
static_assert(offsetof(HouRecord, FAX) == 322);
static_assert(offsetof(HouRecord, HOUSENUMBER) == 354);

namespace {

using R = HouRecord;

// kZip4 is 7, the place of HOU:ZIP_4 in kFields counted from 0; a field inserted there needs its
// entry at the same place here.
enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kParty, kState, kDistrict, kLocation, kZip4, kPhone, kFax, kHousenumber,
};

constexpr FieldDecl kFields[] = {
    textField<decltype(R::FIRSTNAME)>("HOU:FIRSTNAME", offsetof(R, FIRSTNAME)),
    textField<decltype(R::MIDDLENAME)>("HOU:MIDDLENAME", offsetof(R, MIDDLENAME)),
    textField<decltype(R::LASTNAME)>("HOU:LASTNAME", offsetof(R, LASTNAME)),
    textField<decltype(R::PARTY)>("HOU:PARTY", offsetof(R, PARTY)),
    textField<decltype(R::STATE)>("HOU:STATE", offsetof(R, STATE)),
    {"HOU:DISTRICT", FieldType::Decimal, offsetof(R, DISTRICT), sizeof(R::DISTRICT)},
    textField<decltype(R::LOCATION)>("HOU:LOCATION", offsetof(R, LOCATION)),
    textField<decltype(R::ZIP_4)>("HOU:ZIP_4", offsetof(R, ZIP_4)),
    textField<decltype(R::PHONE)>("HOU:PHONE", offsetof(R, PHONE)),
    textField<decltype(R::FAX)>("HOU:FAX", offsetof(R, FAX)),
    {"HOU:HOUSENUMBER", FieldType::Decimal, offsetof(R, HOUSENUMBER), sizeof(R::HOUSENUMBER)},
};

constexpr uint16_t kPartykeyParts[] = {kParty, kState, kLastname};
// Parts compare from the left: members of one state go by district, and by last name where the
// district is the same.
constexpr uint16_t kStatekeyParts[] = {kState, kDistrict, kLastname};
constexpr uint16_t kNamekeyParts[] = {kLastname, kFirstname, kMiddlename, kState, kParty};
constexpr uint16_t kCongressnumkeyParts[] = {kHousenumber};

// HouBuffer numbers its keys by this order from 1, so CONGRESSNUMKEY must stay fourth.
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
    .memoLength = decltype(HouBuffer::NOTES)::capacity(),
    .memoName = "HOU:NOTES",
    .memoColumns = decltype(HouBuffer::NOTES)::columns(),
};

HouBuffer HOU;
// The cast hands over the record part alone; the memo has its own pointer, as recordLength does
// not include it.
vx::isam::KeyedFile HOUSE(kHouseDecl, static_cast<HouRecord*>(&HOU), HOU.NOTES.bytes);
