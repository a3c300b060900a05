#include "platform/report/queue_output.h"

#include "platform/report/ipp_request.h"

namespace vx::report {
namespace {

// Create-Job on the bounded connection; cupsCreateJob would first look the
// queue up on a connection of its own that waits a minute for an answer.
int createJob(const CupsConnection& connection, const std::string& queue, const std::string& title) {
  ipp_t* request = newQueueRequest(IPP_OP_CREATE_JOB, queue);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  IppResponse response(send(connection, request));
  ipp_attribute_t* job = response.isOk() ? response.find("job-id", IPP_TAG_INTEGER) : nullptr;
  // 0 stands for no job, whether the server refused, did not answer or sent no job-id.
  return job == nullptr ? 0 : ippGetInteger(job, 0);
}

}  // namespace

Status QueueOutput::open(const std::string& queue, const std::string& label, const std::string& title,
                         const char* format, std::unique_ptr<Output>* output) {
  auto connection = std::make_unique<CupsConnection>();
  if (!connection->isConnected()) return Status::failure("Cannot open " + label + ": " + connection->failure());
  int job = createJob(*connection, queue, title);
  if (job == 0) return Status::failure("Cannot open " + label + ": " + connection->failure());
  *output = std::make_unique<QueueOutput>(std::move(connection), queue, job, label, title, format);
  return Status::ok();
}

QueueOutput::QueueOutput(std::unique_ptr<CupsConnection> connection, std::string queue, int job, std::string label,
                         std::string title, const char* format)
    : connection_(std::move(connection)),
      queue_(std::move(queue)),
      job_(job),
      label_(std::move(label)),
      title_(std::move(title)),
      format_(format) {}

Status QueueOutput::write(std::string_view bytes) {
  if (bytes.empty()) return Status::ok();
  http_t* http = connection_->http();
  if (!documentStarted_) {
    if (cupsStartDocument(http, queue_.c_str(), job_, title_.c_str(), format_, 1) != HTTP_STATUS_CONTINUE) {
      return Status::failure("Cannot write to " + label_ + ": " + connection_->failure());
    }
    documentStarted_ = true;
  }
  if (cupsWriteRequestData(http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    return Status::failure("Cannot write to " + label_ + ": " + connection_->failure());
  }
  return Status::ok();
}

Status QueueOutput::close() {
  closed_ = true;
  http_t* http = connection_->http();
  if (!documentStarted_) {
    // The server refuses a job without a document and would keep it waiting for one.
    if (cupsCancelJob2(http, queue_.c_str(), job_, 0) > IPP_STATUS_OK_CONFLICTING) {
      return Status::failure("Cannot cancel the empty job on " + label_ + ": " + connection_->failure());
    }
    return Status::ok();
  }
  if (cupsFinishDocument(http, queue_.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    return Status::failure("Cannot submit the job to " + label_ + ": " + connection_->failure());
  }
  return Status::ok();
}

QueueOutput::~QueueOutput() { abandon(); }

void QueueOutput::abandon(std::string_view) {
  if (closed_) return;
  closed_ = true;
  // A document under way holds its connection in the middle of a request:
  // that one is dropped, and the job cancelled on a new one.
  if (documentStarted_) connection_ = std::make_unique<CupsConnection>();
  if (connection_->isConnected()) (void)cupsCancelJob2(connection_->http(), queue_.c_str(), job_, 0);
}

}  // namespace vx::report
