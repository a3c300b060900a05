/*
 * Describes the PHONES file, whose records show the same 19 bytes either as a domestic number in
 * parts or as one international number. The field table lists both views, the keys cover the two
 * owner links, and kPhonesDecl joins them for the file object PHONES, which works through the
 * buffer PHO. There is no memo, hence the zero length and the null pointer.
 */
#include "data/phones.h"

#include <cstddef>
#include <cstdint>

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;

// The group is 5 + 8 + 6 = 19 bytes, the width of INTLPHONE, so both views end at byte 35. The
// field table writes 5, 8 and 6 as plain numbers, which must follow any change of these widths.
static_assert(sizeof(PhoNumberGroup) == 19);
static_assert(sizeof(PhoRecord) == 36);
static_assert(offsetof(PhoRecord, BUSCONTROLNUMBER) == 0);
static_assert(offsetof(PhoRecord, PERCONTROLNUMBER) == 4);
static_assert(offsetof(PhoRecord, PHONETYPE) == 8);
static_assert(offsetof(PhoRecord, LOCATION) == 16);
static_assert(offsetof(PhoRecord, PHONENUMBER) == 17);
static_assert(offsetof(PhoRecord, PHONENUMBER.AREACODE) == 17);
static_assert(offsetof(PhoRecord, PHONENUMBER.PHONE) == 22);
static_assert(offsetof(PhoRecord, PHONENUMBER.PADDING) == 30);
// Equal to the offset of PHONENUMBER: the two views start at the same byte.
static_assert(offsetof(PhoRecord, INTLPHONE) == 17);

namespace {

using R = PhoRecord;

// The overlay fields take index values too, because each entry of kFields counts, flagged or not.
enum FieldIndex : uint16_t {
  kBusControlNumber, kPerControlNumber, kPhoneType, kLocation, kPhoneNumber, kAreaCode, kPhone,
  kPadding, kIntlPhone,
};

// The group's members and INTLPHONE are flagged as overlays: the group names
// bytes 17 to 35 once.
constexpr FieldDecl kFields[] = {
    {"PHO:BUSCONTROLNUMBER", FieldType::Long, offsetof(R, BUSCONTROLNUMBER), sizeof(R::BUSCONTROLNUMBER)},
    {"PHO:PERCONTROLNUMBER", FieldType::Long, offsetof(R, PERCONTROLNUMBER), sizeof(R::PERCONTROLNUMBER)},
    {"PHO:PHONETYPE", FieldType::String, offsetof(R, PHONETYPE), sizeof(R::PHONETYPE)},
    {"PHO:LOCATION", FieldType::String, offsetof(R, LOCATION), sizeof(R::LOCATION)},
    {"PHO:PHONENUMBER", FieldType::Group, offsetof(R, PHONENUMBER), sizeof(PhoNumberGroup)},
    {"PHO:AREACODE", FieldType::String, offsetof(R, PHONENUMBER.AREACODE), 5, true},
    {"PHO:PHONE", FieldType::String, offsetof(R, PHONENUMBER.PHONE), 8, true},
    {"PHO:PADDING", FieldType::String, offsetof(R, PHONENUMBER.PADDING), 6, true},
    {"PHO:INTLPHONE", FieldType::String, offsetof(R, INTLPHONE), sizeof(R::INTLPHONE), true},
};

constexpr uint16_t kBusControlNumberKeyParts[] = {kBusControlNumber};
constexpr uint16_t kPerControlNumberKeyParts[] = {kPerControlNumber};

// PhoBuffer numbers these keys 1 and 2 in this order.
constexpr KeyDecl kKeys[] = {
    {"PHO:BUSCONTROLNUMBERKEY", false, kBusControlNumberKeyParts},
    {"PHO:PERCONTROLNUMBERKEY", false, kPerControlNumberKeyParts},
};

}  // namespace

constinit const vx::isam::FileDecl kPhonesDecl{
    .name = "PHONES",
    .prefix = "PHO",
    .recordLength = sizeof(PhoRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = 0,
    .memoName = {},
};

PhoBuffer PHO;
vx::isam::KeyedFile PHONES(kPhonesDecl, static_cast<PhoRecord*>(&PHO), nullptr);
