// Room for the blocks of the block caches, taken from the system in aligned
// runs of 2 MiB that the kernel may back with huge pages. A cache of
// thousands of blocks read in random order (a report by company, a list by
// name) otherwise spends much of every read on address translation.
#pragma once

#include <cstddef>

namespace vx::isam {

class BlockArena {
 public:
  // Memory for one object of `size` bytes, given back by give() with the
  // same size; only one size is pooled, any other comes from operator new.
  static void* take(size_t size);
  static void give(void* cell, size_t size);
};

}  // namespace vx::isam
