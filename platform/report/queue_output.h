// An output that is a job on a print queue of the print server: created when
// the output opens, its bytes sent as they are written (one document, of
// text/plain or application/pdf), submitted at close. A report that wrote nothing prints nothing: its job is
// cancelled, as is the job of a report abandoned.
#pragma once

#include <memory>
#include <string>

#include "platform/report/cups_connection.h"
#include "platform/report/output.h"

namespace vx::report {

inline constexpr const char* kTextFormat = "text/plain";
inline constexpr const char* kPdfFormat = "application/pdf";

class QueueOutput : public Output {
 public:
  static Status open(const std::string& queue, const std::string& label, const std::string& title,
                     const char* format, std::unique_ptr<Output>* output);

  QueueOutput(std::unique_ptr<CupsConnection> connection, std::string queue, int job, std::string label,
              std::string title, const char* format);
  ~QueueOutput() override;

  Status write(std::string_view bytes) override;
  Status close() override;
  void abandon(std::string_view unwritten = {}) override;

 private:
  std::unique_ptr<CupsConnection> connection_;
  std::string queue_;
  int job_;
  std::string label_;
  std::string title_;
  const char* format_;
  bool documentStarted_ = false;
  bool closed_ = false;
};

}  // namespace vx::report
