// Runs a report into a file of the current directory and hands back what it
// wrote, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/report/report.h"
#include "tests/report/print_server.h"

namespace vx::testing {

// The field variables of a report, as the report reads them.
inline std::vector<report::FieldText> fieldSpans(const std::vector<std::string>& fields) {
  std::vector<report::FieldText> spans;
  for (const std::string& field : fields) spans.emplace_back(std::span<const char>(field.data(), field.size()));
  return spans;
}

inline std::string printToFile(report::Report& report, const std::vector<int>& bands) {
  const std::string file = "report.txt";
  EXPECT_TRUE(report.open(file)) << report.error();
  for (int band : bands) EXPECT_TRUE(report.printBand(band)) << "band " << band << ": " << report.error();
  EXPECT_TRUE(report.close()) << report.error();
  return readFile(file);
}

}  // namespace vx::testing
