/*
 * Describes the phone records attached to contacts and defines PHONES over the buffer PHO. A
 * record has one link for a business and one for a personal contact, each with its own key, along
 * which the phones of one contact are read. The number is stored once but can be addressed as a
 * group, as the group's parts or as INTLPHONE, so writing through one view changes the others.
 */
#include "data/phones.h"

#include <cstddef>
#include <cstdint>

#include "platform/isam/field_decl.h"

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;
using vx::isam::textField;

// The parts take 5, 8 and 6 bytes from 44, 49 and 57 and end at 63, the record's length. That odd
// length leaves no room for alignment padding around the four-byte links.
static_assert(sizeof(PhoNumberGroup) == 19);
static_assert(sizeof(PhoRecord) == 63);
static_assert(offsetof(PhoRecord, BUSCONTROLNUMBER) == 0);
static_assert(offsetof(PhoRecord, PERCONTROLNUMBER) == 4);
static_assert(offsetof(PhoRecord, PHONETYPE) == 8);
static_assert(offsetof(PhoRecord, LOCATION) == 40);
static_assert(offsetof(PhoRecord, PHONENUMBER) == 44);
static_assert(offsetof(PhoRecord, PHONENUMBER.AREACODE) == 44);
static_assert(offsetof(PhoRecord, PHONENUMBER.PHONE) == 49);
static_assert(offsetof(PhoRecord, PHONENUMBER.PADDING) == 57);
static_assert(offsetof(PhoRecord, INTLPHONE) == 44);

namespace {

using R = PhoRecord;

// The overlays have indexes too, as kFields lists them among the other fields.
enum FieldIndex : uint16_t {
  kBusControlNumber, kPerControlNumber, kPhoneType, kLocation, kPhoneNumber, kAreaCode, kPhone,
  kPadding, kIntlPhone,
};

// The group's members and INTLPHONE are flagged as overlays: the group names
// bytes 17 to 35 once.
constexpr FieldDecl kFields[] = {
    {"PHO:BUSCONTROLNUMBER", FieldType::Long, offsetof(R, BUSCONTROLNUMBER), sizeof(R::BUSCONTROLNUMBER)},
    {"PHO:PERCONTROLNUMBER", FieldType::Long, offsetof(R, PERCONTROLNUMBER), sizeof(R::PERCONTROLNUMBER)},
    textField<decltype(R::PHONETYPE)>("PHO:PHONETYPE", offsetof(R, PHONETYPE)),
    textField<decltype(R::LOCATION)>("PHO:LOCATION", offsetof(R, LOCATION)),
    {"PHO:PHONENUMBER", FieldType::Group, offsetof(R, PHONENUMBER), sizeof(PhoNumberGroup)},
    textField<decltype(PhoNumberGroup::AREACODE)>("PHO:AREACODE", offsetof(R, PHONENUMBER.AREACODE), true),
    textField<decltype(PhoNumberGroup::PHONE)>("PHO:PHONE", offsetof(R, PHONENUMBER.PHONE), true),
    textField<decltype(PhoNumberGroup::PADDING)>("PHO:PADDING", offsetof(R, PHONENUMBER.PADDING), true),
    textField<decltype(R::INTLPHONE)>("PHO:INTLPHONE", offsetof(R, INTLPHONE), true),
};

constexpr uint16_t kBusControlNumberKeyParts[] = {kBusControlNumber};
constexpr uint16_t kPerControlNumberKeyParts[] = {kPerControlNumber};

// Neither key is flagged true: several phones of one contact hold the same link value.
constexpr KeyDecl kKeys[] = {
    {"PHO:BUSCONTROLNUMBERKEY", false, kBusControlNumberKeyParts},
    {"PHO:PERCONTROLNUMBERKEY", false, kPerControlNumberKeyParts},
};

}  // namespace

// memoLength 0, the empty memoName and the nullptr given to PHONES go together: this file has no
// memo.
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
