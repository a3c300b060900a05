/*
 * Generates contacts, loads them through the application's own record buffers, and times a report
 * procedure driven by queued key presses. The steps lean on process-wide state: the current
 * directory decides where the data files are opened, and an environment variable names the file
 * behind the printer port. So a caller enters its directory first, loads the contacts there, and
 * only then times a report.
 */
#include "bench/report_runs.h"

#include <unistd.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <string>

#include "data/business.h"
#include "data/phones.h"
#include "platform/screen/key_codes.h"
#include "shell/globals.h"
#include "shell/file_open.h"

namespace vx::bench {

namespace fs = std::filesystem;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string fileText(const fs::path& path) {
  // Binary mode keeps the bytes as they are for comparing; a file that cannot be opened reads as
  // an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WorkDirectory::WorkDirectory(const fs::path& under, const std::string& name)
    : path_(under / (name + "-" + std::to_string(::getpid()))), previous_(fs::current_path()) {
  fs::create_directories(path_);
  fs::current_path(path_);
}

WorkDirectory::~WorkDirectory() {
  std::error_code ignored;
  // Going back comes before removing, so that a relative path_ resolves from where it was made.
  // Errors are collected and dropped because a destructor must not throw.
  fs::current_path(previous_, ignored);
  if (!keep_) fs::remove_all(path_, ignored);
}

double reportToFileMs(void (*procedure)(), const fs::path& output, screen::HeadlessTerminal& terminal,
                      const std::vector<screen::KeyStep>& after) {
  fs::remove(output);
  ::setenv("VEXLOR_LPT2", output.c_str(), 1);
  // Queued before the procedure runs, since that call returns only when the report is done; the
  // clock starts after this set-up.
  terminal.addKeys({screen::KeyStep{screen::kDown}, screen::KeyStep{' '}, screen::KeyStep{screen::altLetter('o')}});
  terminal.addKeys(after);
  const auto start = Clock::now();
  procedure();
  return msSince(start);
}

std::vector<BenchContact> makeBusinessContacts(int contacts) {
  // A fixed seed with a plain remainder gives the same companies under any standard library, which
  // a standard distribution would not promise.
  std::mt19937 random(7);
  const char* types[] = {"Work", "Cellular", "FAX", "Home"};
  // A negative count would become a huge size_t, so it is raised to 0, and the loop then makes
  // nothing.
  std::vector<BenchContact> made(static_cast<size_t>(std::max(contacts, 0)));
  for (int n = 1; n <= contacts; ++n) {
    BenchContact& c = made[static_cast<size_t>(n - 1)];
    c.number = n;
    c.firstName = "First" + std::to_string(n % 977);
    c.lastName = "Last" + std::to_string(n);
    c.company = "Company " + std::to_string(random() % 20000);
    c.address1 = std::to_string(n % 900 + 1) + " Main Street";
    if (n % 3 == 0) c.address2 = "Suite " + std::to_string(n % 40);
    c.city = "Springfield";
    c.state = "IL";
    c.zipCode = "62701-" + std::to_string(1000 + n % 9000);
    c.country = "USA";
    for (int p = 0; p < 2; ++p) {
      // Contact 1 gets Cellular (217)555-1002 and FAX (217)555-1003; the numbers come round again
      // after 4,500 contacts.
      c.phones[p] = {types[(n + p) % 4], "(217)555-" + std::to_string(1000 + (n * 2 + p) % 9000)};
    }
  }
  return made;
}

void fillBusiness(const BenchContact& c) {
  BUSINESS.clearBuffer();
  BUS.BUSINESSNUMBER = c.number;
  BUS.FIRSTNAME = c.firstName;
  BUS.LASTNAME = c.lastName;
  BUS.COMPANY = c.company;
  BUS.ADDRESS1 = c.address1;
  BUS.ADDRESS2 = c.address2;
  BUS.CITY = c.city;
  BUS.STATE = c.state;
  BUS.ZIPCODE = c.zipCode;
  BUS.COUNTRY = c.country;
}

void fillPhone(int contact, const BenchPhone& phone) {
  PHONES.clearBuffer();
  PHO.BUSCONTROLNUMBER = contact;
  PHO.PHONETYPE = phone.type;
  PHO.LOCATION = "D";
  PHO.INTLPHONE = phone.number;
}

void loadBusinessContacts(const std::vector<BenchContact>& contacts) {
  EnsureFileOpen(BUSINESS);
  EnsureFileOpen(PHONES);
  BUSINESS.setSync(false);
  PHONES.setSync(false);
  // Contacts per transaction: 100,000 contacts take 20 transactions of 15,000 records, each
  // contact together with its phones.
  constexpr size_t kUnit = 5000;
  for (size_t first = 0; first < contacts.size(); first += kUnit) {
    isam::beginTransaction(2, {&BUSINESS, &PHONES});
    for (size_t i = first; i < first + kUnit && i < contacts.size(); ++i) {
      fillBusiness(contacts[i]);
      BUSINESS.add();
      for (const BenchPhone& phone : contacts[i].phones) {
        fillPhone(contacts[i].number, phone);
        PHONES.add();
      }
    }
    isam::commit();
    if (isam::errorCode() != 0) throw std::runtime_error("the records could not be loaded");
  }
}

void loadBusinessContacts(int contacts) { loadBusinessContacts(makeBusinessContacts(contacts)); }

}  // namespace vx::bench
