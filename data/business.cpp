/*
 * Describes the business contact record to the keyed file manager and defines the buffer BUS with
 * the file BUSINESS that works on it. The offsets of BusRecord go into kFields, the key parts pick
 * fields from there by index, and kBusinessDecl joins both for the constructor of BUSINESS.
 */
#include "data/business.h"

#include <cstddef>
#include <cstdint>

#include "platform/isam/field_decl.h"

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;
using vx::isam::textField;

// A text field takes four bytes for each character of its length: LASTNAME, 20 characters, fills
// 60 to 139. A resized field shifts those after it and stops the build here.
static_assert(sizeof(BusRecord) == 752);
static_assert(offsetof(BusRecord, FIRSTNAME) == 0);
static_assert(offsetof(BusRecord, LASTNAME) == 60);
static_assert(offsetof(BusRecord, COMPANY) == 140);
static_assert(offsetof(BusRecord, ADDRESS1) == 280);
static_assert(offsetof(BusRecord, ADDRESS2) == 420);
static_assert(offsetof(BusRecord, CITY) == 560);
static_assert(offsetof(BusRecord, STATE) == 640);
static_assert(offsetof(BusRecord, ZIPCODE) == 648);
static_assert(offsetof(BusRecord, COUNTRY) == 688);
static_assert(offsetof(BusRecord, BUSINESSNUMBER) == 748);

namespace {

using R = BusRecord;

// Positions in kFields: a field moved in one list must move in the other, or the keys take the
// wrong field.
enum FieldIndex : uint16_t {
  kFirstname, kLastname, kCompany, kAddress1, kAddress2, kCity, kState, kZipcode, kCountry, kBusinessnumber,
};

constexpr FieldDecl kFields[] = {
    textField<decltype(R::FIRSTNAME)>("BUS:FIRSTNAME", offsetof(R, FIRSTNAME)),
    textField<decltype(R::LASTNAME)>("BUS:LASTNAME", offsetof(R, LASTNAME)),
    textField<decltype(R::COMPANY)>("BUS:COMPANY", offsetof(R, COMPANY)),
    textField<decltype(R::ADDRESS1)>("BUS:ADDRESS1", offsetof(R, ADDRESS1)),
    textField<decltype(R::ADDRESS2)>("BUS:ADDRESS2", offsetof(R, ADDRESS2)),
    textField<decltype(R::CITY)>("BUS:CITY", offsetof(R, CITY)),
    textField<decltype(R::STATE)>("BUS:STATE", offsetof(R, STATE)),
    textField<decltype(R::ZIPCODE)>("BUS:ZIPCODE", offsetof(R, ZIPCODE)),
    textField<decltype(R::COUNTRY)>("BUS:COUNTRY", offsetof(R, COUNTRY)),
    {"BUS:BUSINESSNUMBER", FieldType::Long, offsetof(R, BUSINESSNUMBER), sizeof(R::BUSINESSNUMBER)},
};

constexpr uint16_t kBusinessnokeyParts[] = {kBusinessnumber};
constexpr uint16_t kBusinessnamekeyParts[] = {kLastname, kFirstname};
constexpr uint16_t kCompanykeyParts[] = {kCompany};

// Counted from 1, the place here is the number in BusBuffer's Key members: COMPANYKEY is 3.
constexpr KeyDecl kKeys[] = {
    {"BUS:BUSINESSNOKEY", true, kBusinessnokeyParts},
    {"BUS:BUSINESSNAMEKEY", false, kBusinessnamekeyParts},
    {"BUS:COMPANYKEY", false, kCompanykeyParts},
};

}  // namespace

constinit const vx::isam::FileDecl kBusinessDecl{
    .name = "BUSINESS",
    .prefix = "BUS",
    .recordLength = sizeof(BusRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = decltype(BusBuffer::NOTES)::capacity(),
    .memoName = "BUS:NOTES",
    .memoColumns = decltype(BusBuffer::NOTES)::columns(),
};

// Defined before BUSINESS, which takes pointers into it: globals of one source file are
// constructed in this order.
BusBuffer BUS;
vx::isam::KeyedFile BUSINESS(kBusinessDecl, static_cast<BusRecord*>(&BUS), BUS.NOTES.bytes);
