/*
 * Describes the business record to the keyed file layer and creates the one buffer and the file
 * object that work on it. The field and key tables feed the file declaration, and the file object
 * is built from that declaration, the record part of the buffer and its memo. BUS holds one record
 * at a time, shared by all code that uses the file.
 */
#include "data/business.h"

#include <cstddef>
#include <cstdint>

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;

// The nine text fields take 187 bytes and the number 4, so 191 leaves no room for padding; a
// changed layout stops the build here.
static_assert(sizeof(BusRecord) == 191);
static_assert(offsetof(BusRecord, FIRSTNAME) == 0);
static_assert(offsetof(BusRecord, LASTNAME) == 15);
static_assert(offsetof(BusRecord, COMPANY) == 35);
static_assert(offsetof(BusRecord, ADDRESS1) == 70);
static_assert(offsetof(BusRecord, ADDRESS2) == 105);
static_assert(offsetof(BusRecord, CITY) == 140);
static_assert(offsetof(BusRecord, STATE) == 160);
static_assert(offsetof(BusRecord, ZIPCODE) == 162);
static_assert(offsetof(BusRecord, COUNTRY) == 172);
static_assert(offsetof(BusRecord, BUSINESSNUMBER) == 187);

namespace {

using R = BusRecord;

// These are places in kFields, and the key parts use them, so both lists must keep the same order;
// the table in data_files.cpp also counts on 9 for the number.
enum FieldIndex : uint16_t {
  kFirstname, kLastname, kCompany, kAddress1, kAddress2, kCity, kState, kZipcode, kCountry, kBusinessnumber,
};

constexpr FieldDecl kFields[] = {
    {"BUS:FIRSTNAME", FieldType::String, offsetof(R, FIRSTNAME), sizeof(R::FIRSTNAME)},
    {"BUS:LASTNAME", FieldType::String, offsetof(R, LASTNAME), sizeof(R::LASTNAME)},
    {"BUS:COMPANY", FieldType::String, offsetof(R, COMPANY), sizeof(R::COMPANY)},
    {"BUS:ADDRESS1", FieldType::String, offsetof(R, ADDRESS1), sizeof(R::ADDRESS1)},
    {"BUS:ADDRESS2", FieldType::String, offsetof(R, ADDRESS2), sizeof(R::ADDRESS2)},
    {"BUS:CITY", FieldType::String, offsetof(R, CITY), sizeof(R::CITY)},
    {"BUS:STATE", FieldType::String, offsetof(R, STATE), sizeof(R::STATE)},
    {"BUS:ZIPCODE", FieldType::String, offsetof(R, ZIPCODE), sizeof(R::ZIPCODE)},
    {"BUS:COUNTRY", FieldType::String, offsetof(R, COUNTRY), sizeof(R::COUNTRY)},
    {"BUS:BUSINESSNUMBER", FieldType::Long, offsetof(R, BUSINESSNUMBER), sizeof(R::BUSINESSNUMBER)},
};

constexpr uint16_t kBusinessnokeyParts[] = {kBusinessnumber};
constexpr uint16_t kBusinessnamekeyParts[] = {kLastname, kFirstname};
constexpr uint16_t kCompanykeyParts[] = {kCompany};

// The Key members of BusBuffer refer to these by place, counted from 1, so a new order here must
// be matched there.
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
    .memoLength = 400,
    .memoName = "BUS:NOTES",
};

BusBuffer BUS;
// Only the BusRecord part is handed over as the record; the memo goes in separately, and the Key
// members stay outside the 191 bytes.
vx::isam::KeyedFile BUSINESS(kBusinessDecl, static_cast<BusRecord*>(&BUS), BUS.NOTES.bytes);
