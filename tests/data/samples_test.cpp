// Every file of samples/ loads into an empty directory, and the result is consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/data/tool_run.h"

namespace {

using vx::testing::DataToolTest;
using vx::testing::readFile;
using vx::testing::ToolResult;

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so a char that may be signed goes
  // through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::filesystem::path> samples(const std::string& extension) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VEXLOR_SAMPLES)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes each run load the files in the same
  // sequence.
  std::ranges::sort(files);
  return files;
}

TEST_F(DataToolTest, EverySampleFileLoadsAndVerifies) {
  const std::vector<std::filesystem::path> tables = samples(".csv"), cards = samples(".vcf");
  ASSERT_FALSE(tables.empty());
  ASSERT_FALSE(cards.empty());
  // The CSV files first: their phones and services name the contacts'
  // numbers, so the contacts come before them, as the samples' README says.
  std::vector<std::filesystem::path> ordered = tables;
  std::ranges::stable_partition(ordered, [](const std::filesystem::path& csv) {
    return csv.stem() == "business" || csv.stem() == "personal";
  });
  for (const std::filesystem::path& csv : ordered) {
    SCOPED_TRACE(csv.filename());
    ToolResult load = run("load " + upper(csv.stem()), readFile(csv));
    EXPECT_EQ(load.exitCode, 0) << load.err;
  }
  for (const std::filesystem::path& vcf : cards) {
    SCOPED_TRACE(vcf.filename());
    ToolResult import = run("import-vcard " + vcf.stem().string(), readFile(vcf));
    EXPECT_EQ(import.exitCode, 0) << import.err;
  }
  ToolResult verify = run("verify");
  EXPECT_EQ(verify.exitCode, 0) << verify.out;
  int consistent = 0;
  for (std::size_t at = 0; (at = verify.out.find(": consistent\n", at)) != std::string::npos; ++at) ++consistent;
  EXPECT_EQ(consistent, 7) << "every data file has sample records\n" << verify.out;
}

}  // namespace
