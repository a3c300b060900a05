// vexlor-data run as a process in a fresh directory, for the tests of its commands.
#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/data/temp_dir.h"

namespace vx::testing {

struct ToolResult {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DataToolTest : public ::testing::Test {
 protected:
  // Runs the tool with the arguments (already quoted for the shell) and input.
  ToolResult run(const std::string& arguments, const std::string& input = "") {
    std::ofstream(dir_.path() / "in.csv", std::ios::binary) << input;
    std::string command = std::string("'") + VEXLOR_DATA_TOOL + "' " + arguments +
                          " < in.csv > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir_.path() / "out.txt"),
            readFile(dir_.path() / "err.txt")};
  }

  TempDir dir_;
};

}  // namespace vx::testing
