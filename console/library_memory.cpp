#include "console/library_memory.h"

#include <flint/flint.h>
#include <gmp.h>
#include <unistd.h>

#include <cstdlib>

#include "console/buffered_output.h"
#include "console/console_session.h"

namespace quelbrin {

namespace {

// Set by each session for as long as it runs (SetOutOfMemoryHandler), and
// given back to the one before when it ends.
OutOfMemoryHandler* handler = nullptr;

[[noreturn]] void OutOfMemory() noexcept {
  if (handler != nullptr) {
    handler->BeforeOutOfMemoryExit();
  } else {
    WriteAll(STDERR_FILENO, "quelbrin-cli: out of memory\n");
  }
  // Neither library's state nor this process's may be used on the way out.
  _exit(kExitTrouble);
}

// A null result of size 0 is no failure: the C library may give one.
void* Checked(void* block, std::size_t size) {
  if (block == nullptr && size != 0) OutOfMemory();
  return block;
}

void* Allocate(std::size_t size) { return Checked(std::malloc(size), size); }
void* AllocateZeroed(std::size_t count, std::size_t size) {
  // calloc fails on an overflowing product, which is never 0 then.
  return Checked(std::calloc(count, size), count == 0 ? 0 : size == 0 ? 0 : 1);
}
void* Reallocate(void* block, std::size_t size) { return Checked(std::realloc(block, size), size); }
void Free(void* block) { std::free(block); }

// GMP's forms, which pass the old sizes too.
void* GmpReallocate(void* block, std::size_t, std::size_t size) { return Reallocate(block, size); }
void GmpFree(void* block, std::size_t) { std::free(block); }

}  // namespace

void InstallLibraryAllocators() {
  mp_set_memory_functions(Allocate, GmpReallocate, GmpFree);
  __flint_set_memory_functions(Allocate, AllocateZeroed, Reallocate, Free);
}

OutOfMemoryHandler* SetOutOfMemoryHandler(OutOfMemoryHandler* next) {
  OutOfMemoryHandler* const previous = handler;
  handler = next;
  return previous;
}

}  // namespace quelbrin
