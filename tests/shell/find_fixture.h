// A few records in every contact and government file for the tests of
// type-ahead and of finding records: names whose keys order them in ways a
// wrong prefix or a wrong key would show, accented names (code page 437),
// contacts with phones and on-line services.
#pragma once

#include <string>
#include <tuple>

#include "data/data_files.h"
#include "shell/file_open.h"

namespace vx::testing {

// Fills the contact and government files with a few made-up records for tests to search.
// findFixture first opens every file in DataFiles(), then adds the records through the global
// record buffers: clear the buffer, set the fields, add. The three helpers do the same for one
// business contact, phone or on-line service, and need their file open already. Phones and
// services belong to a contact by its number, with 0 for the kind of contact that does not own
// them.
inline void addFindBusiness(int number, const char* last, const char* first, const char* company,
                            const char* city = "", const char* notes = "") {
  // The buffer is shared and keeps its last values, so without this a field not set below would
  // carry over from the record before.
  BUSINESS.clearBuffer();
  BUS.BUSINESSNUMBER = number;
  BUS.LASTNAME = last;
  BUS.FIRSTNAME = first;
  BUS.COMPANY = company;
  BUS.CITY = city;
  BUS.NOTES = notes;
  BUSINESS.add();
}

// Pass the number of the owner in business or personal and 0 in the other, as the calls below do.
inline void addFindPhone(int business, int personal, const char* type, const char* number) {
  PHONES.clearBuffer();
  PHO.BUSCONTROLNUMBER = business;
  PHO.PERCONTROLNUMBER = personal;
  PHO.PHONETYPE = type;
  PHO.LOCATION = "I";
  PHO.INTLPHONE = number;
  PHONES.add();
}

inline void addFindService(int business, int personal, const char* service, const char* user) {
  OLS.clearBuffer();
  OLS.BUSOLSNUMBER = business;
  OLS.PEROLSNUMBER = personal;
  OLS.SERVICENAME = service;
  OLS.USERID = user;
  OLS.add();
}

inline void findFixture() {
  // Must come before the first add; EnsureFileOpen also creates a file that is missing.
  for (const DataFile& f : DataFiles()) EnsureFileOpen(*f.file);
  // Ash (number 5) is a whole name and also the start of Ashworth (number 1): the prefix Ash fits
  // both, Ashw only the second. The records are not added in name order, so a list in record order
  // shows up as wrong.
  addFindBusiness(1, "Ashworth", "Margaret", "Bluefinch Stationery Co.", "Columbus", "Prefers calls after 10 a.m.");
  addFindBusiness(2, "Quintero", "Tomás", "Quintero & Hijos", "Santa Fe");
  addFindBusiness(3, "Raman", "Priya", "Larkspur Analytics LLC", "Dayton");
  addFindBusiness(4, "Åberg", "Henrik", "Nordvind Freight AB", "Göteborg");
  addFindBusiness(5, "Ash", "Ann", "Okafor Roofing", "Dayton");
  addFindBusiness(6, "Müller", "Hans", "", "Bremen");  // no company: not in the list by company
  addFindBusiness(7, "Dubois", "Claire", "Atelier Dubois", "Lyon");

  addFindPhone(1, 0, "Work", "(614)555-0142");
  addFindPhone(3, 0, "Cellular", "(937)555-0190");
  // Differs from the phone of business contact 1 only in the area code, and belongs to a personal
  // contact.
  addFindPhone(0, 2, "Home", "(216)555-0142");
  addFindService(7, 0, "E-mail", "claire@atelier.example");
  addFindService(4, 0, "XMPP", "henrik@nordvind.example");
  addFindService(0, 1, "E-mail", "eleanor@example.org");
  // A second service for personal contact 1, whose name differs from E-mail only by the hyphen.
  addFindService(0, 1, "Email", "grace@example.org");

  // Ann Ash of Dayton is also business contact 5, so one name is found in both files. Her number,
  // 12, is not her place in the file, which is fourth. std::tuple turns the literals into const
  // char*, giving the entries the one type the list needs.
  for (auto [number, last, first, middle, city] :
       {std::tuple{1, "Whitfield", "Eleanor", "Grace", "Columbus"}, std::tuple{2, "Pike", "Jonah", "", "Cleveland"},
        std::tuple{3, "Lindqvist", "Zoë", "Marie", "Uppsala"}, std::tuple{12, "Ash", "Ann", "", "Dayton"}}) {
    PERSONAL.clearBuffer();
    PER.PERSONALNUMBER = number;
    PER.LASTNAME = last;
    PER.FIRSTNAME = first;
    PER.MIDDLENAME = middle;
    PER.CITY = city;
    PERSONAL.add();
  }
  // Two members share OH, with districts 12 and 7: compared as text 12 would come first, as
  // numbers 7 does.
  for (auto [number, last, first, party, state, district] :
       {std::tuple{1, "Ambler", "Harriet", "D", "OH", 12}, std::tuple{2, "Brisbane", "Walter", "R", "NM", 3},
        std::tuple{3, "Carvalho", "Lucia", "I", "OH", 7}}) {
    HOUSE.clearBuffer();
    HOU.HOUSENUMBER = number;
    HOU.LASTNAME = last;
    HOU.FIRSTNAME = first;
    HOU.PARTY = party;
    HOU.STATE = state;
    HOU.DISTRICT = district;
    // Gives 555-0151 to 555-0153; a number of two digits would make the phone too long.
    HOU.PHONE = "555-015" + std::to_string(number);
    HOUSE.add();
  }
  for (auto [number, last, first, party, state] :
       {std::tuple{1, "Fairweather", "Gordon", "R", "OH"}, std::tuple{2, "Escalante", "Naomi", "D", "NM"},
        std::tuple{3, "Grant", "Ida", "D", "OH"}}) {
    SENATE.clearBuffer();
    SEN.SENATENUMBER = number;
    SEN.LASTNAME = last;
    SEN.FIRSTNAME = first;
    SEN.PARTY = party;
    SEN.STATE = state;
    SENATE.add();
  }
  // Numbers 1 and 3 share a department with another between them, and Kessler, added last, is
  // first by name.
  for (auto [number, last, first, department] :
       {std::tuple{1, "Marsh", "Theodora", "Office of Lighthouse Affairs"},
        std::tuple{2, "Oduya", "Vincent", "Bureau of Weights and Samples"},
        std::tuple{3, "Kessler", "Ruth", "Office of Lighthouse Affairs"}}) {
    EXECUTIVE.clearBuffer();
    EXE.EXECNUMBER = number;
    EXE.LASTNAME = last;
    EXE.FIRSTNAME = first;
    EXE.DEPARTMENT = department;
    EXECUTIVE.add();
  }
}

}  // namespace vx::testing
