/*
 * Grows one string by 64 KiB at a time and reads straight into it, cutting it back to the bytes
 * that came.
 */
#include "data_tool/records/whole_input.h"

#include <istream>

namespace vx::data_tool {

std::string readWholeInput(std::istream& in) {
  constexpr std::size_t kPiece = 1 << 16;
  std::string text;
  for (;;) {
    const std::size_t had = text.size();
    text.resize(had + kPiece);
    in.read(text.data() + had, static_cast<std::streamsize>(kPiece));
    text.resize(had + static_cast<std::size_t>(in.gcount()));
    // A short read sets the fail state, so the last piece is kept; a read error ends the loop the
    // same way.
    if (!in) return text;
  }
}

}  // namespace vx::data_tool
