// EXECUTIVE: the Executive branch directory.
#pragma once

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

struct ExeRecord {
  vx::isam::StringField<15> FIRSTNAME;
  vx::isam::StringField<15> MIDDLENAME;
  vx::isam::StringField<15> LASTNAME;
  vx::isam::StringField<30> DEPARTMENT;
  vx::isam::StringField<8> PHONE;  // "###-####"
  vx::isam::DecimalField EXECNUMBER;  // the entry's number
};

extern vx::isam::KeyedFile EXECUTIVE;
extern const vx::isam::FileDecl kExecutiveDecl;

// The record buffer: the stored record, the memo and the keys of the file.
struct ExeBuffer : ExeRecord {
  vx::isam::MemoField<400> NOTES;
  const vx::isam::Key NAMEKEY{&EXECUTIVE, 1};
  const vx::isam::Key DEPTKEY{&EXECUTIVE, 2};
  const vx::isam::Key PHONEKEY{&EXECUTIVE, 3};
  const vx::isam::Key EXECNUMBERKEY{&EXECUTIVE, 4};
};

extern ExeBuffer EXE;
