// The output a report's output name stands for.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/report/output.h"
#include "platform/report/ports.h"

namespace vx::report {

// A port name goes where the port is mapped; anything else is a file,
// created or emptied. A blank name, or a file that cannot be created, falls
// back to the default printer LPT1. The title names a print queue's job.
Status openNamedOutput(std::string_view name, const std::string& title, std::unique_ptr<Output>* output);

Status openPortOutput(const Port& port, const std::string& title, std::unique_ptr<Output>* output);

}  // namespace vx::report
