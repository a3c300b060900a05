// What the print server says about its queues.
#pragma once

#include <optional>
#include <string>

#include "platform/report/cups_connection.h"

namespace vx::report {

// The server's default queue; nothing when it has none or does not answer.
std::optional<std::string> defaultQueue(const CupsConnection& connection);

// Whether the queue exists, accepts jobs and is not stopped.
bool queueTakesJobs(const CupsConnection& connection, const std::string& queue);

}  // namespace vx::report
