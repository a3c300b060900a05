// BUSINESS: business contacts, each the parent of its phones and on-line services.
#pragma once

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

struct BusRecord {
  vx::isam::StringField<15> FIRSTNAME;
  vx::isam::StringField<20> LASTNAME;
  vx::isam::StringField<35> COMPANY;
  vx::isam::StringField<35> ADDRESS1;
  vx::isam::StringField<35> ADDRESS2;
  vx::isam::StringField<20> CITY;
  vx::isam::StringField<2> STATE;
  vx::isam::StringField<10> ZIPCODE;
  vx::isam::StringField<15> COUNTRY;
  vx::isam::LongField BUSINESSNUMBER;  // the contact's number, link value of its phones and services
};

extern vx::isam::KeyedFile BUSINESS;
extern const vx::isam::FileDecl kBusinessDecl;

// The record buffer: the stored record, the memo and the keys of the file.
struct BusBuffer : BusRecord {
  vx::isam::MemoField<400> NOTES;
  const vx::isam::Key BUSINESSNOKEY{&BUSINESS, 1};
  const vx::isam::Key BUSINESSNAMEKEY{&BUSINESS, 2};
  const vx::isam::Key COMPANYKEY{&BUSINESS, 3};
};

extern BusBuffer BUS;
