// PERSONAL: personal contacts, each the parent of its phones and on-line services.
#pragma once

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

struct PerRecord {
  vx::isam::StringField<15> FIRSTNAME;
  vx::isam::StringField<15> MIDDLENAME;
  vx::isam::StringField<20> LASTNAME;
  vx::isam::StringField<35> ADDRESS;
  vx::isam::StringField<20> CITY;
  vx::isam::StringField<2> STATE;
  vx::isam::StringField<10> ZIPCODE;
  vx::isam::StringField<15> COUNTRY;
  vx::isam::LongField PERSONALNUMBER;  // the contact's number, link value of its phones and services
};

extern vx::isam::KeyedFile PERSONAL;
extern const vx::isam::FileDecl kPersonalDecl;

// The record buffer: the stored record, the memo and the keys of the file.
struct PerBuffer : PerRecord {
  vx::isam::MemoField<400> NOTES;
  const vx::isam::Key PERSONALNOKEY{&PERSONAL, 1};
  const vx::isam::Key PERSONALNAMEKEY{&PERSONAL, 2};
};

extern PerBuffer PER;
