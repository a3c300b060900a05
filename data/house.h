// HOUSE: members of the House of Representatives.
#pragma once

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

struct HouRecord {
  vx::isam::StringField<15> FIRSTNAME;
  vx::isam::StringField<15> MIDDLENAME;
  vx::isam::StringField<15> LASTNAME;
  vx::isam::StringField<1> PARTY;  // party letter
  vx::isam::StringField<2> STATE;
  vx::isam::DecimalField DISTRICT;
  vx::isam::StringField<20> LOCATION;
  vx::isam::StringField<4> ZIP_4;
  vx::isam::StringField<8> PHONE;
  vx::isam::StringField<8> FAX;
  vx::isam::DecimalField HOUSENUMBER;  // the member's number
};

// The forms and the lists show a district through the picture "n2.0": two
// digits without a sign, so a larger or negative one would show cut.
constexpr int kLargestDistrict = 99;

extern vx::isam::KeyedFile HOUSE;
extern const vx::isam::FileDecl kHouseDecl;

// The record buffer: the stored record, the memo and the keys of the file.
struct HouBuffer : HouRecord {
  vx::isam::MemoField<400> NOTES;
  const vx::isam::Key PARTYKEY{&HOUSE, 1};
  const vx::isam::Key STATEKEY{&HOUSE, 2};
  const vx::isam::Key NAMEKEY{&HOUSE, 3};
  const vx::isam::Key CONGRESSNUMKEY{&HOUSE, 4};
};

extern HouBuffer HOU;
