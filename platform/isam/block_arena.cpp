#include "platform/isam/block_arena.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace vx::isam {
namespace {

constexpr size_t kRun = size_t(2) << 20;
constexpr size_t kCellAlign = 64;

// Under AddressSanitizer every block stays an allocation of its own, so that
// a read past one is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct Pool {
  std::mutex mutex;
  size_t cellSize = 0;
  void* freeCells = nullptr;  // linked through their first bytes
  char* next = nullptr;
  char* end = nullptr;
};

Pool& pool();

Pool* newPool() {
  Pool* p = new Pool;
  // A child forked while another thread held the pool must not find it held.
  pthread_atfork([] { pool().mutex.lock(); }, [] { pool().mutex.unlock(); }, [] { pool().mutex.unlock(); });
  return p;
}

// Never destroyed: a cache may give its blocks back during static destruction.
Pool& pool() {
  static Pool* p = newPool();
  return *p;
}

size_t cellSizeFor(size_t size) { return (size + kCellAlign - 1) / kCellAlign * kCellAlign; }

// A run aligned to its size, as a huge page must be.
char* newRun() {
  void* mapped = mmap(nullptr, 2 * kRun, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* start = static_cast<char*>(mapped);
  char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + kRun - 1) & ~(kRun - 1));
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  char* tail = aligned + kRun;
  if (tail < start + 2 * kRun) munmap(tail, static_cast<size_t>(start + 2 * kRun - tail));
  madvise(aligned, kRun, MADV_HUGEPAGE);  // a hint: without it the run still serves
  return aligned;
}

}  // namespace

void* BlockArena::take(size_t size) {
  if (!kPooled) return ::operator new(size);
  const size_t cell = cellSizeFor(size);
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.cellSize == 0) p.cellSize = cell;
  if (cell != p.cellSize) return ::operator new(size);
  if (p.freeCells) {
    void* taken = p.freeCells;
    p.freeCells = *static_cast<void**>(taken);
    return taken;
  }
  if (p.next == nullptr || static_cast<size_t>(p.end - p.next) < cell) {
    p.next = newRun();
    p.end = p.next + kRun;
  }
  void* taken = p.next;
  p.next += cell;
  return taken;
}

void BlockArena::give(void* cell, size_t size) {
  if (cell == nullptr) return;
  if (!kPooled) return ::operator delete(cell);
  Pool& p = pool();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (cellSizeFor(size) != p.cellSize) return ::operator delete(cell);
  *static_cast<void**>(cell) = p.freeCells;
  p.freeCells = cell;
}

}  // namespace vx::isam
