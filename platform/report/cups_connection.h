// A connection to the print server, made afresh for each use to the server
// the environment names now (CUPS_SERVER, else client.conf, else the local
// one). Every wait is bounded: connecting, and each answer afterwards, so
// that nothing hangs when no print server runs or one stops answering.
#pragma once

#include <cups/cups.h>

#include <string>

namespace vx::report {

class CupsConnection {
 public:
  static constexpr int kConnectMilliseconds = 3000;
  // The library waits a second longer than this for an answer.
  static constexpr double kAnswerSeconds = 2.0;

  CupsConnection();
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  bool isConnected() const { return http_ != nullptr; }
  http_t* http() const { return http_; }
  const std::string& server() const { return server_; }
  // Why the connection or the last request on it failed, e.g. "the print
  // server at /run/cups/cups.sock does not answer: Connection timed out".
  std::string failure() const;

 private:
  std::string notAnswering(int error) const;

  http_t* http_ = nullptr;
  std::string server_;
};

}  // namespace vx::report
