// An input stream read whole, in large pieces: the standard input is
// unbuffered when it shares its buffer with C's stdio, and taking it a
// character at a time costs as much as the rest of a load.
#pragma once

#include <iosfwd>
#include <string>

namespace vx::data_tool {

std::string readWholeInput(std::istream& in);

}  // namespace vx::data_tool
