/*
 * Asks the print server for its default queue and for the state of a named one. No connection, no
 * answer and an error status all come out as nothing or false, so callers cannot tell them from a
 * plain no.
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
  // This test must come first: the CUPS library takes a null connection to mean its own default
  // one, which lacks the time limits set here.
  if (!connection.isConnected()) return std::nullopt;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  const char* const wanted[] = {"printer-name"};
  askFor(request, 1, wanted);
  IppResponse response(send(connection, request));
  ipp_attribute_t* name = response.isOk() ? response.find("printer-name", IPP_TAG_NAME) : nullptr;
  if (name == nullptr) return std::nullopt;
  // Copied, because the name belongs to the response, which is freed on return.
  return std::string(ippGetString(name, 0, nullptr));
}

bool queueTakesJobs(const CupsConnection& connection, const std::string& queue) {
  if (!connection.isConnected() || queue.empty()) return false;
  ipp_t* request = newQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
  askFor(request, 2, wanted);
  IppResponse response(send(connection, request));
  if (!response.isOk()) return false;
  ipp_attribute_t* state = response.find("printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* accepting = response.find("printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  // A missing attribute counts as not ready. Only the stopped state refuses, so a queue busy
  // printing still takes jobs.
  return state != nullptr && ippGetInteger(state, 0) != IPP_PSTATE_STOPPED && accepting != nullptr &&
         ippGetBoolean(accepting, 0) != 0;
}

}  // namespace vx::report
