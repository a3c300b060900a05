// What the print server says about its queues.
#pragma once

#include <optional>
#include <string>

#include "platform/report/cups_connection.h"
#include "platform/report/status.h"

namespace vx::report {

// The server's default queue; nothing when it has none or does not answer.
std::optional<std::string> defaultQueue(const CupsConnection& connection);

// Ok when the queue exists, accepts jobs and is not stopped; otherwise why
// not, in the server's words where it has some: "office: paper jam",
// "office is not accepting jobs", "no queue \"nope\"", or why the server
// did not answer.
Status queueTakesJobs(const CupsConnection& connection, const std::string& queue);

}  // namespace vx::report
