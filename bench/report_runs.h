// What the report benches share: the business contacts they print (two
// phones each, made the same way every run), a working directory of their
// own, and a report run to a port mapped to a file.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen/headless_terminal.h"

namespace vx::bench {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start);

// One generated business contact and its two phones.
struct BenchPhone {
  std::string type, number;
};
struct BenchContact {
  int number = 0;
  std::string firstName, lastName, company, address1, address2, city, state, zipCode, country;
  BenchPhone phones[2];
};

// The contacts numbered 1 to contacts, the same every run.
std::vector<BenchContact> makeBusinessContacts(int contacts);

// Puts the contact, or one of its phones, into the record buffer, cleared first.
void fillBusiness(const BenchContact& contact);
void fillPhone(int contact, const BenchPhone& phone);

// Opens BUSINESS and PHONES in the current directory and adds the contacts.
void loadBusinessContacts(const std::vector<BenchContact>& contacts);
void loadBusinessContacts(int contacts);

std::string fileText(const std::filesystem::path& path);

// A fresh directory under a folder, current while the object lives, and
// removed with all it holds after.
class WorkDirectory {
 public:
  WorkDirectory(const std::filesystem::path& under, const std::string& name);
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void keep() { keep_ = true; }  // left behind after all

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool keep_ = false;
};

// Runs a report procedure to LPT2, mapped to the file, chosen in the
// destination dialog, and Ok (no preview follows), then the keys after; its
// time in ms.
double reportToFileMs(void (*procedure)(), const std::filesystem::path& output, screen::HeadlessTerminal& terminal,
                      const std::vector<screen::KeyStep>& after = {});

}  // namespace vx::bench
