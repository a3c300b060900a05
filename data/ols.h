// OLS: on-line service accounts of business and personal contacts. One link
// field holds the owner's number, the other is 0; deleted slots are reused.
//
// The file and its record buffer share the name OLS, so the one global is
// both: OLS.SERVICENAME is a field of the buffer, OLS.next() reads the file,
// and &OLS is the KeyedFile wherever one is wanted.
#pragma once

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

struct OlsRecord {
  vx::isam::LongField BUSOLSNUMBER;  // BUS.BUSINESSNUMBER of the owner, 0 if none
  vx::isam::LongField PEROLSNUMBER;  // PER.PERSONALNUMBER of the owner, 0 if none
  vx::isam::StringField<12> SERVICENAME;
  vx::isam::StringField<35> USERID;
};

extern const vx::isam::FileDecl kOlsDecl;

struct OlsFile : OlsRecord, vx::isam::KeyedFile {
  OlsFile();
  const vx::isam::Key BUSOLSNUMBERKEY{this, 1};
  const vx::isam::Key PEROLSNUMBERKEY{this, 2};
};

extern OlsFile OLS;
