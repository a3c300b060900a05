/*
 * Builds the IPP requests that concern one queue and sends them over the caller's connection.
 */
#include "platform/report/ipp_request.h"

namespace vx::report {

ipp_t* newQueueRequest(ipp_op_t operation, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  // The coding flag percent-escapes the queue name, so that "a b" becomes "/printers/a%20b" and
  // stays one path segment.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.c_str());
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

ipp_t* send(const CupsConnection& connection, ipp_t* request) { return cupsDoRequest(connection.http(), request, "/"); }

}  // namespace vx::report
