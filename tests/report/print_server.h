// A private print scheduler for a test: cupsd on a Unix socket in a temporary
// directory of its own (print_server.sh does the work), with CUPS_SERVER set
// to it while the object lives. Tests that use one can run side by side.
//
//   if (!PrintServer::installed()) GTEST_SKIP() << PrintServer::kNotInstalled;
//   PrintServer server;
//   ASSERT_TRUE(server.started()) << server.problem();
//   std::string output = server.addQueue("labels");   // the file its jobs go to
//   ... print to "cups:labels" ...
//   ASSERT_TRUE(server.waitUntilIdle("labels"));
//   EXPECT_EQ(readFile(output), "...");
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

namespace vx::testing {

class PrintServer {
 public:
  static constexpr const char* kNotInstalled = "/usr/sbin/cupsd is not installed (Debian: cups-daemon cups-client)";
  static bool installed();

  PrintServer();
  ~PrintServer();
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  bool started() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  const std::string& socket() const { return socket_; }
  const std::string& directory() const { return directory_; }

  // Adds a queue, enabled and accepting jobs, whose jobs are written to the
  // file returned (each job overwrites it); empty when it failed (problem()).
  std::string addQueue(const std::string& name);
  bool makeDefault(const std::string& name);
  // Stopped: holds its jobs; the reason, when given, is the queue's state message.
  bool disable(const std::string& name, const std::string& reason = "");
  bool reject(const std::string& name, const std::string& reason = "");  // refuses new jobs
  // Until the queue has no job left to print, at most the seconds given.
  bool waitUntilIdle(const std::string& name, int seconds = 10);

 private:
  bool run(const std::string& command, std::initializer_list<std::string> arguments,
           std::string* output = nullptr);

  std::string directory_;
  std::string socket_;
  std::string problem_;
  std::optional<std::string> previousServer_;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace vx::testing
