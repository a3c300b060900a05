// Records for the form tests, written straight into the data files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/data_files.h"

namespace vx::forms::testing {

inline void addBusiness(int32_t number, std::string_view last) {
  BUSINESS.clearBuffer();
  BUS.FIRSTNAME = "Ann";
  BUS.LASTNAME = last;
  BUS.BUSINESSNUMBER = number;
  BUSINESS.add();
}

inline void addPersonal(int32_t number, std::string_view last) {
  PERSONAL.clearBuffer();
  PER.LASTNAME = last;
  PER.PERSONALNUMBER = number;
  PERSONAL.add();
}

// A Senator or a House member with every required field filled.
inline void addSenator(int number, std::string_view last) {
  SENATE.clearBuffer();
  SEN.LASTNAME = last;
  SEN.FIRSTNAME = "Ann";
  SEN.PARTY = "D";
  SEN.STATE = "OH";
  SEN.LOCATION = "HART";
  SEN.ZIP_4 = "1234";
  SEN.PHONE = "224-3353";
  SEN.SENATENUMBER = number;
  SENATE.add();
}

inline void addHouseMember(int number, std::string_view last) {
  HOUSE.clearBuffer();
  HOU.LASTNAME = last;
  HOU.FIRSTNAME = "Ann";
  HOU.PARTY = "R";
  HOU.STATE = "OH";
  HOU.LOCATION = "RAYBURN";
  HOU.ZIP_4 = "1234";
  HOU.PHONE = "225-4324";
  HOU.HOUSENUMBER = number;
  HOUSE.add();
}

inline void addExecutive(int number, std::string_view last) {
  EXECUTIVE.clearBuffer();
  EXE.LASTNAME = last;
  EXE.FIRSTNAME = "Ann";
  EXE.PHONE = "456-1414";
  EXE.EXECNUMBER = number;
  EXECUTIVE.add();
}

// business, personal: the owner's number in one link, 0 in the other.
inline void addPhone(int32_t business, int32_t personal, std::string_view type) {
  PHONES.clearBuffer();
  PHO.BUSCONTROLNUMBER = business;
  PHO.PERCONTROLNUMBER = personal;
  PHO.PHONETYPE = type;
  PHO.LOCATION = "D";
  PHO.PHONENUMBER.AREACODE = "(614)";
  PHO.PHONENUMBER.PHONE = "555-0100";
  PHONES.add();
}

inline void addService(int32_t business, int32_t personal, std::string_view name) {
  OLS.clearBuffer();
  OLS.BUSOLSNUMBER = business;
  OLS.PEROLSNUMBER = personal;
  OLS.SERVICENAME = name;
  OLS.USERID = "ann";
  OLS.add();
}

// The records of a file in record order, each as the text of its fixed part.
inline std::string fileImage(std::string_view name) {
  const DataFile* f = FindDataFile(name);
  std::string image;
  f->file->set();
  for (f->file->next(); vx::isam::errorCode() == 0; f->file->next()) {
    image.append(static_cast<const char*>(f->record), f->file->decl().recordLength);
    image += '\n';
  }
  return image;
}

}  // namespace vx::forms::testing
