// Test data for the procedures that show the data files.
#pragma once

#include "data/data_files.h"
#include "shell/file_open.h"

namespace vx::testing {

// One record in every file, of the business and personal contacts number 5,
// so that no list is empty.
inline void oneRecordInEveryFile() {
  for (const DataFile& f : DataFiles()) {
    EnsureFileOpen(*f.file);
    f.file->clearBuffer();
  }
  BUS.BUSINESSNUMBER = 5;
  BUS.LASTNAME = "Smith";
  BUS.COMPANY = "Acme";
  BUSINESS.add();
  PER.PERSONALNUMBER = 5;
  PER.LASTNAME = "Doe";
  PERSONAL.add();
  HOU.HOUSENUMBER = 1;
  HOU.LASTNAME = "Pace";
  HOUSE.add();
  SEN.SENATENUMBER = 1;
  SEN.LASTNAME = "Roe";
  SENATE.add();
  EXE.EXECNUMBER = 1;
  EXE.LASTNAME = "Kerr";
  EXECUTIVE.add();
  OLS.BUSOLSNUMBER = 5;
  OLS.add();
  OLS.clearBuffer();
  OLS.PEROLSNUMBER = 5;
  OLS.add();
  PHO.BUSCONTROLNUMBER = 5;
  PHONES.add();
  PHONES.clearBuffer();
  PHO.PERCONTROLNUMBER = 5;
  PHONES.add();
}

}  // namespace vx::testing
