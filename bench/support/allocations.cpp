/*
 * Replaces the global operator new and delete with malloc and free, and adds one to a shared
 * counter for each request, even one that then fails. Freeing never lowers the counter, so callers
 * compare two readings.
 */
#include "bench/support/allocations.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t allocations = 0;  // NOLINT: the counter the replaced operator new keeps

void* Allocate(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would look like a failure; one byte avoids that.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace bench {

std::size_t Allocations() {
  return allocations;
}

void CountAllocation() {
  ++allocations;
}

}  // namespace bench

// NOLINTBEGIN(readability-identifier-naming): the language's names
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Does not go through Allocate, which throws; failure here is a null result.
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
// NOLINTEND(readability-identifier-naming)
