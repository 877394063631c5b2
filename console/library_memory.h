#pragma once

namespace quelbrin {

// What must happen before the process ends because GMP or FLINT could not
// get memory, which neither library can report to its caller: write out
// what was answered and say where the input stood. Must neither allocate nor
// throw.
class OutOfMemoryHandler {
 public:
  virtual void BeforeOutOfMemoryExit() noexcept = 0;

 protected:
  ~OutOfMemoryHandler() = default;
};

// Makes GMP and FLINT allocate with the C library's functions and, where
// one fails, run the handler that is set (or say "quelbrin-cli: out of
// memory" when none is) and end the process with the status kExitTrouble,
// in place of their own message and abort. To be called before either library is used.
void InstallLibraryAllocators();

// The handler for a failed allocation of GMP or FLINT from now on, nullptr
// for none; returns the one before.
OutOfMemoryHandler* SetOutOfMemoryHandler(OutOfMemoryHandler* handler);

}  // namespace quelbrin
