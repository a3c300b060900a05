// PHONES: phone numbers of business and personal contacts. One link field holds
// the owner's number, the other is 0.
#pragma once

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

// The domestic form of a number: "(###)" "###-####" and filler. The two views
// of a number name the same bytes member for member, so their fields hold a
// byte a column (a number is written in ASCII).
struct PhoNumberGroup {
  vx::isam::StringField<5, 5> AREACODE;
  vx::isam::StringField<8, 8> PHONE;
  vx::isam::StringField<6, 6> PADDING;
};

struct PhoRecord {
  vx::isam::LongField BUSCONTROLNUMBER;  // BUS.BUSINESSNUMBER of the owner, 0 if none
  vx::isam::LongField PERCONTROLNUMBER;  // PER.PERSONALNUMBER of the owner, 0 if none
  vx::isam::StringField<8> PHONETYPE;
  vx::isam::StringField<1> LOCATION;     // "D" domestic, "I" international
  // Bytes 17 to 35 seen two ways, chosen by LOCATION: PHO.PHONENUMBER.AREACODE
  // and friends for a domestic number, PHO.INTLPHONE for an international one.
  // Both members are plain char arrays of alignment 1 over the same bytes; the
  // engine moves the record as raw bytes, and reading one view after writing the
  // other is the union punning g++ and clang define for trivially copyable types.
  union {
    PhoNumberGroup PHONENUMBER;
    vx::isam::StringField<19, 19> INTLPHONE;
  };
};

extern vx::isam::KeyedFile PHONES;
extern const vx::isam::FileDecl kPhonesDecl;

// The record buffer: the stored record and the keys of the file.
struct PhoBuffer : PhoRecord {
  const vx::isam::Key BUSCONTROLNUMBERKEY{&PHONES, 1};
  const vx::isam::Key PERCONTROLNUMBERKEY{&PHONES, 2};
};

extern PhoBuffer PHO;
