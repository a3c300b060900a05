#include "platform/report/cups_connection.h"

#include <sys/socket.h>

#include <cstring>

namespace vx::report {
namespace {

// The library's default would ask for a password on the terminal, under the
// program's full screen; a server that wants one is refused instead.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

}  // namespace

CupsConnection::CupsConnection() {
  cupsSetPasswordCB2(noPassword, nullptr);
  // The library keeps the server it found first; forget it, so that a
  // changed CUPS_SERVER counts.
  cupsSetServer(nullptr);
  server_ = cupsServer();
  http_ = httpConnect2(server_.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds,
                       nullptr);
  if (http_ != nullptr) httpSetTimeout(http_, kAnswerSeconds, nullptr, nullptr);
}

CupsConnection::~CupsConnection() {
  if (http_ != nullptr) httpClose(http_);
}

std::string CupsConnection::failure() const {
  // The library keeps no reason when the connection fails.
  if (http_ == nullptr) return notAnswering(0);
  if (int error = httpError(http_); error != 0) return notAnswering(error);
  if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return "the print server has no such queue";
  return cupsLastErrorString();
}

std::string CupsConnection::notAnswering(int error) const {
  std::string text = "the print server at " + server_ + " does not answer";
  return error == 0 ? text : text + ": " + std::strerror(error);
}

}  // namespace vx::report
