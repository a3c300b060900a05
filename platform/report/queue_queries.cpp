/*
 * Asks the print server over IPP for its default queue and for the state of one queue. Both
 * functions check the connection, build a request that names just the attributes they need, send
 * it and read the answer from an IppResponse. The caller supplies the connection; a failure comes
 * back as nothing from defaultQueue and as a Status with a reason from queueTakesJobs.
 */
#include "platform/report/queue_queries.h"

#include "platform/report/ipp_request.h"

namespace vx::report {
namespace {

void askFor(ipp_t* request, int count, const char* const* attributes) {
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, attributes);
}

}  // namespace

std::optional<std::string> defaultQueue(const CupsConnection& connection) {
  if (!connection.isConnected()) return std::nullopt;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  const char* const wanted[] = {"printer-name"};
  askFor(request, 1, wanted);
  IppResponse response(send(connection, request));
  ipp_attribute_t* name = response.isOk() ? response.find("printer-name", IPP_TAG_NAME) : nullptr;
  if (name == nullptr) return std::nullopt;
  // ippGetString returns a pointer into the response's message, so the name is copied before
  // response is gone.
  return std::string(ippGetString(name, 0, nullptr));
}

Status queueTakesJobs(const CupsConnection& connection, const std::string& queue) {
  if (!connection.isConnected()) return Status::failure(connection.failure());
  if (queue.empty()) return Status::failure("no print queue is named");
  ipp_t* request = newQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  const char* const wanted[] = {"printer-state", "printer-state-message", "printer-is-accepting-jobs"};
  askFor(request, 3, wanted);
  IppResponse response(send(connection, request));
  // cupsLastError tells of the latest request on this thread, so it is read before another one is
  // sent.
  if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return Status::failure("no queue \"" + queue + "\"");
  if (!response.isOk()) {
    // No answer in time names the server; a refusal of the request the queue.
    const bool answered = httpError(connection.http()) == 0;
    return Status::failure(answered ? queue + ": " + connection.failure() : connection.failure());
  }
  ipp_attribute_t* state = response.find("printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* message = response.find("printer-state-message", IPP_TAG_TEXT);
  ipp_attribute_t* accepting = response.find("printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  const std::string said = message == nullptr ? "" : ippGetString(message, 0, nullptr);
  // A state that the answer lacks counts as stopped. This test comes before the one on accepting
  // jobs, so a queue that is stopped and also refuses jobs is reported as stopped, or with the
  // server's message.
  if (state == nullptr || ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    return Status::failure(said.empty() ? queue + " is stopped" : queue + ": " + said);
  }
  if (accepting == nullptr || ippGetBoolean(accepting, 0) == 0) {
    return Status::failure(queue + " is not accepting jobs" + (said.empty() ? "" : ": " + said));
  }
  return Status::ok();
}

}  // namespace vx::report
