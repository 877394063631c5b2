#pragma once

// A function run on a thread of its own, for comparing a search or a session
// that follows others on one thread with the same one in a fresh state: every
// thread_local buffer of the libraries starts empty on the new thread.

#include <flint/flint.h>

#include <thread>
#include <utility>

namespace quelbrin::support {

// Runs `function` on a new thread and waits for it to end. FLINT keeps caches
// per thread that only flint_cleanup frees; the guard is the thread's first
// thread_local object, so it is destroyed last, after the libraries' own
// thread_local buffers have given their FLINT numbers back, and nothing is
// left for LeakSanitizer to report.
template <typename Function>
void RunInFreshThread(Function&& function) {
  std::thread thread([&function] {
    struct FlintCleanup {
      ~FlintCleanup() { flint_cleanup(); }
    };
    thread_local FlintCleanup cleanup;
    static_cast<void>(cleanup);
    std::forward<Function>(function)();
  });
  thread.join();
}

}  // namespace quelbrin::support
