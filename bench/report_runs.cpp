#include "bench/report_runs.h"

#include <unistd.h>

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
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

double reportToFileMs(void (*procedure)(), const fs::path& output, screen::HeadlessTerminal& terminal,
                      const std::vector<screen::KeyStep>& after) {
  fs::remove(output);
  ::setenv("VEXLOR_LPT2", output.c_str(), 1);
  terminal.addKeys({screen::KeyStep{screen::kDown}, screen::KeyStep{' '}, screen::KeyStep{screen::altLetter('o')}});
  terminal.addKeys(after);
  const auto start = Clock::now();
  procedure();
  return msSince(start);
}

void loadBusinessContacts(int contacts) {
  EnsureFileOpen(BUSINESS);
  EnsureFileOpen(PHONES);
  BUSINESS.setSync(false);
  PHONES.setSync(false);
  std::mt19937 random(7);
  const char* types[] = {"Work", "Cellular", "FAX", "Home"};
  constexpr int kUnit = 5000;
  for (int first = 1; first <= contacts; first += kUnit) {
    isam::beginTransaction(2, {&BUSINESS, &PHONES});
    for (int n = first; n < first + kUnit && n <= contacts; ++n) {
      BUSINESS.clearBuffer();
      BUS.BUSINESSNUMBER = n;
      BUS.FIRSTNAME = "First" + std::to_string(n % 977);
      BUS.LASTNAME = "Last" + std::to_string(n);
      BUS.COMPANY = "Company " + std::to_string(random() % 20000);
      BUS.ADDRESS1 = std::to_string(n % 900 + 1) + " Main Street";
      if (n % 3 == 0) BUS.ADDRESS2 = "Suite " + std::to_string(n % 40);
      BUS.CITY = "Springfield";
      BUS.STATE = "IL";
      BUS.ZIPCODE = "62701-" + std::to_string(1000 + n % 9000);
      BUS.COUNTRY = "USA";
      BUSINESS.add();
      for (int p = 0; p < 2; ++p) {
        PHONES.clearBuffer();
        PHO.BUSCONTROLNUMBER = n;
        PHO.PHONETYPE = types[(n + p) % 4];
        PHO.LOCATION = "D";
        PHO.INTLPHONE = "(217)555-" + std::to_string(1000 + (n * 2 + p) % 9000);
        PHONES.add();
      }
    }
    isam::commit();
    if (isam::errorCode() != 0) throw std::runtime_error("the records could not be loaded");
  }
}

}  // namespace vx::bench
