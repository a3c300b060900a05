// SENATE: Senators.
#pragma once

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

struct SenRecord {
  vx::isam::StringField<15> FIRSTNAME;
  vx::isam::StringField<15> MIDDLENAME;
  vx::isam::StringField<15> LASTNAME;
  vx::isam::StringField<1> PARTY;  // party letter
  vx::isam::StringField<2> STATE;
  vx::isam::StringField<20> LOCATION;
  vx::isam::StringField<4> ZIP_4;
  vx::isam::StringField<8> PHONE;
  vx::isam::StringField<8> FAX;
  vx::isam::DecimalField SENATENUMBER;  // the Senator's number
};

extern vx::isam::KeyedFile SENATE;
extern const vx::isam::FileDecl kSenateDecl;

// The record buffer: the stored record, the memo and the keys of the file.
struct SenBuffer : SenRecord {
  vx::isam::MemoField<400> NOTES;
  const vx::isam::Key PARTYKEY{&SENATE, 1};
  const vx::isam::Key STATEKEY{&SENATE, 2};
  const vx::isam::Key NAMEKEY{&SENATE, 3};
  const vx::isam::Key CONGRESSNUMKEY{&SENATE, 4};
};

extern SenBuffer SEN;
