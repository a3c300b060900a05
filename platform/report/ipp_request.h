// IPP requests on a print server connection, and their responses.
#pragma once

#include <cups/cups.h>

#include <string>

#include "platform/report/cups_connection.h"

namespace vx::report {

// A response of the print server, freed with the object; nothing (not ok)
// when no answer came in time.
class IppResponse {
 public:
  explicit IppResponse(ipp_t* response) : response_(response) {}
  ~IppResponse() { ippDelete(response_); }
  IppResponse(const IppResponse&) = delete;
  IppResponse& operator=(const IppResponse&) = delete;

  bool isOk() const { return response_ != nullptr && ippGetStatusCode(response_) <= IPP_STATUS_OK_CONFLICTING; }
  ipp_attribute_t* find(const char* name, ipp_tag_t tag) const {
    return response_ == nullptr ? nullptr : ippFindAttribute(response_, name, tag);
  }

 private:
  ipp_t* response_;
};

// A request about one queue: its printer-uri and the requesting user set.
ipp_t* newQueueRequest(ipp_op_t operation, const std::string& queue);

// Sends the request (and frees it); the response.
ipp_t* send(const CupsConnection& connection, ipp_t* request);

}  // namespace vx::report
