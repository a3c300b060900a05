/*
 * Declares how personal contacts are stored and found, and creates PERSONAL together with PER, the
 * buffer its records pass through. The layout goes from PerRecord to kFields by offset, from there
 * to the key parts by index, and through kPersonalDecl into the constructor.
 */
#include "data/personal.h"

#include <cstddef>
#include <cstdint>

#include "platform/isam/field_decl.h"

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;
using vx::isam::textField;

// ADDRESS, 35 characters at four bytes, fills 200 to 339. Resizing it breaks the assertions on the
// fields that follow, which marks a change of the stored layout.
static_assert(sizeof(PerRecord) == 532);
static_assert(offsetof(PerRecord, FIRSTNAME) == 0);
static_assert(offsetof(PerRecord, MIDDLENAME) == 60);
static_assert(offsetof(PerRecord, LASTNAME) == 120);
static_assert(offsetof(PerRecord, ADDRESS) == 200);
static_assert(offsetof(PerRecord, CITY) == 340);
static_assert(offsetof(PerRecord, STATE) == 420);
static_assert(offsetof(PerRecord, ZIPCODE) == 428);
static_assert(offsetof(PerRecord, COUNTRY) == 468);
static_assert(offsetof(PerRecord, PERSONALNUMBER) == 528);

namespace {

using R = PerRecord;

// Same order as kFields: kPersonalnumber is 8 because PER:PERSONALNUMBER is the ninth entry.
enum FieldIndex : uint16_t {
  kFirstname, kMiddlename, kLastname, kAddress, kCity, kState, kZipcode, kCountry, kPersonalnumber,
};

constexpr FieldDecl kFields[] = {
    textField<decltype(R::FIRSTNAME)>("PER:FIRSTNAME", offsetof(R, FIRSTNAME)),
    textField<decltype(R::MIDDLENAME)>("PER:MIDDLENAME", offsetof(R, MIDDLENAME)),
    textField<decltype(R::LASTNAME)>("PER:LASTNAME", offsetof(R, LASTNAME)),
    textField<decltype(R::ADDRESS)>("PER:ADDRESS", offsetof(R, ADDRESS)),
    textField<decltype(R::CITY)>("PER:CITY", offsetof(R, CITY)),
    textField<decltype(R::STATE)>("PER:STATE", offsetof(R, STATE)),
    textField<decltype(R::ZIPCODE)>("PER:ZIPCODE", offsetof(R, ZIPCODE)),
    textField<decltype(R::COUNTRY)>("PER:COUNTRY", offsetof(R, COUNTRY)),
    {"PER:PERSONALNUMBER", FieldType::Long, offsetof(R, PERSONALNUMBER), sizeof(R::PERSONALNUMBER)},
};

constexpr uint16_t kPersonalnokeyParts[] = {kPersonalnumber};
// The middle name only decides between contacts with equal last and first names.
constexpr uint16_t kPersonalnamekeyParts[] = {kLastname, kFirstname, kMiddlename};

// PerBuffer refers to these by place, 1 and 2.
constexpr KeyDecl kKeys[] = {
    {"PER:PERSONALNOKEY", true, kPersonalnokeyParts},
    {"PER:PERSONALNAMEKEY", false, kPersonalnamekeyParts},
};

}  // namespace

// The memo's length and columns come from the type of NOTES, so a new size there needs no change
// here.
constinit const vx::isam::FileDecl kPersonalDecl{
    .name = "PERSONAL",
    .prefix = "PER",
    .recordLength = sizeof(PerRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = decltype(PerBuffer::NOTES)::capacity(),
    .memoName = "PER:NOTES",
    .memoColumns = decltype(PerBuffer::NOTES)::columns(),
};

PerBuffer PER;
vx::isam::KeyedFile PERSONAL(kPersonalDecl, static_cast<PerRecord*>(&PER), PER.NOTES.bytes);
