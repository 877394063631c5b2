#pragma once

// Child processes for the tests and benchmarks that drive a whole program, and
// the files in memory and temporary folders they read and write.
//
// Child starts one, with each standard stream a pipe whose other end the
// caller holds or a descriptor of the caller's (a captured file, /dev/null):
// a program, optionally under an address-space limit; a function, in a child
// forked from this process; or a program on a pseudo-terminal of its own.
// RunCommand takes a program from its input to its end and returns what it
// wrote and how it ended. Captured streams are files in memory; temporary
// folders go under $TMPDIR, else /tmp, and leave nothing behind.

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quelbrin {

// A file descriptor, closed when this goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { Reset(); }

  int get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Writes the whole of `text` to `fd`, retrying partial and interrupted
// writes; false once a write fails.
inline bool WriteWhole(int fd, std::string_view text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

// The folder that temporary files go in: $TMPDIR, else /tmp.
inline std::string TemporaryRoot() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A file in memory holding `text`, open for reading and writing at its start
// and closed on exec, so that only a child given it as a stream holds it.
inline Descriptor MemoryFile(std::string_view text = {}) {
  Descriptor file(memfd_create("quelbrin-test", MFD_CLOEXEC));
  if (file.get() < 0 || !WriteWhole(file.get(), text))
    throw std::runtime_error("cannot make a file in memory");
  lseek(file.get(), 0, SEEK_SET);
  return file;
}

// A new folder under TemporaryRoot(), removed with all it holds when this
// goes.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "quelbrin") {
    std::string name = TemporaryRoot() + "/" + std::string(prefix) + "-XXXXXX";
    if (mkdtemp(name.data()) == nullptr)
      throw std::runtime_error("cannot create a folder under " + TemporaryRoot());
    path_ = name;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  // The path of `name` in this folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // Writes `text` to the file `name` in this folder and returns its path.
  std::string Write(const std::string& name, std::string_view text) const {
    const std::string path = Path(name);
    const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() < 0 || !WriteWhole(file.get(), text))
      throw std::runtime_error("cannot write " + path);
    return path;
  }

 private:
  std::string path_;
};

// The whole of a file descriptor, read from its start.
inline std::string Contents(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char block[65536];
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;)
    text.append(block, static_cast<std::size_t>(got));
  return text;
}

// The peak resident set of this process in KiB, since it started or since the
// last RestartPeak.
inline long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Hands the memory that this process has freed back to the system and
// restarts the peak from what the process holds now, so that the growth of
// PeakKiB() from here is what the work that follows touched, even where that
// work reuses memory freed before it (as in a child forked from a process
// that ran other work). False if the peak cannot be restarted.
inline bool RestartPeak() {
  malloc_trim(0);
  const Descriptor refs(open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC));
  return refs.get() >= 0 && write(refs.get(), "5", 1) == 1;
}

// How a child ended and, from RunCommand, what it wrote.
struct Finished {
  int status = -1;            // the exit status; -1 when a signal ended the child
  int signal = 0;             // that signal, 0 if none did
  std::string out;            // standard output, when RunCommand captured it
  std::string err;            // standard error, from RunCommand
  bool input_written = true;  // whether RunCommand wrote the whole input to its pipe
};

// In Streams: a pipe whose other end the caller holds.
inline constexpr int kPipe = -1;

// A child's standard input, output and error: each kPipe or a descriptor of
// the caller's, of which the child gets a copy.
struct Streams {
  int in = kPipe;
  int out = kPipe;
  int err = STDERR_FILENO;
};

// A child process, killed and waited for if it is still running when this
// goes. The pipes' ends and terminals are closed on exec, so a child holds
// only the streams it was given and its input ends when the caller closes it.
class Child {
 public:
  // The program args[0] with the arguments args; with `address_space` (bytes),
  // under that limit of its address space, and then a program that cannot
  // start ends with the status 127.
  static Child Spawn(const std::vector<std::string>& args, Streams streams,
                     rlim_t address_space = 0) {
    const Argv argv(args);
    if (address_space > 0) {
      return Fork(
          [&] {
            const rlimit limit{address_space, address_space};
            if (setrlimit(RLIMIT_AS, &limit) != 0) return 127;
            execv(argv.path(), argv.get());
            return 127;
          },
          streams);
    }
    Child child;
    Descriptor in_read, out_write;
    child.Plumb(streams, in_read, out_write);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, streams.in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, streams.out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, streams.err, STDERR_FILENO);
    const int error = posix_spawn(&child.pid_, argv.path(), &actions, nullptr, argv.get(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      child.pid_ = -1;
      throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(error));
    }
    return child;
  }

  // `work` in a child forked from this process, its result the exit status.
  // The child has a copy of this process's memory, which counts in its
  // resident set as far as this process had touched it: see RestartPeak.
  static Child Fork(const std::function<int()>& work, Streams streams) {
    Child child;
    Descriptor in_read, out_write;
    child.Plumb(streams, in_read, out_write);
    child.pid_ = fork();
    if (child.pid_ < 0) throw std::runtime_error("cannot fork");
    if (child.pid_ == 0) {
      if (dup2(streams.in, STDIN_FILENO) < 0 || dup2(streams.out, STDOUT_FILENO) < 0 ||
          dup2(streams.err, STDERR_FILENO) < 0)
        _exit(127);
      // The pipes' own descriptors, which an exec would have closed.
      for (int fd : {in_read.get(), out_write.get(), child.in(), child.out()}) {
        if (fd > STDERR_FILENO) close(fd);
      }
      int status = 127;
      try {
        status = work();
      } catch (...) {
      }
      _exit(status);
    }
    return child;
  }

  // The program args[0] with the arguments args on a new pseudo-terminal of
  // `rows` x `columns`, which is its standard input, output and error, its
  // standard output `out` instead when that is a descriptor; the variables of
  // `environment` are set for it. `typed_ahead` is typed at the terminal
  // before the program starts, so that the terminal holds it in its own line
  // editing: the program starts once the terminal has echoed each of its line
  // feeds, and that echo is not left to read. in() and out() are the
  // terminal's side.
  static Child OnTerminal(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int out = -1, std::string_view typed_ahead = {}, unsigned short rows = 24,
                          unsigned short columns = 80) {
    const Argv argv(args);
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    // The child starts the program once this pipe is closed.
    int start[2];
    if (pipe2(start, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    Descriptor start_read(start[0]), start_write(start[1]);
    Child child;
    int terminal = -1;
    child.pid_ = forkpty(&terminal, nullptr, nullptr, &size);
    if (child.pid_ < 0) throw std::runtime_error("cannot open a pseudo-terminal");
    if (child.pid_ == 0) {
      // Nothing here may return into the caller.
      close(start_write.get());
      char ignored;
      while (read(start_read.get(), &ignored, 1) < 0 && errno == EINTR) {
      }
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      if (out >= 0 && dup2(out, STDOUT_FILENO) < 0) _exit(127);
      execv(argv.path(), argv.get());
      _exit(127);
    }
    WriteWhole(terminal, typed_ahead);
    std::size_t lines = 0;
    for (char c : typed_ahead) lines += c == '\n' ? 1 : 0;
    for (std::size_t echoed = 0; echoed < lines;) {
      pollfd ready{terminal, POLLIN, 0};
      char block[4096];
      const ssize_t got =
          poll(&ready, 1, 20000) == 1 ? read(terminal, block, sizeof block) : ssize_t{-1};
      if (got <= 0) break;
      for (ssize_t i = 0; i < got; ++i) echoed += block[i] == '\n' ? 1 : 0;
    }
    start_write.Reset();
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    child.out_ = Descriptor(terminal);
    child.in_ = Descriptor(fcntl(terminal, F_DUPFD_CLOEXEC, 0));
    return child;
  }

  Child(Child&& other) noexcept
      : pid_(std::exchange(other.pid_, -1)),
        in_(std::move(other.in_)),
        out_(std::move(other.out_)) {}
  Child& operator=(Child&&) = delete;
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }
  // The caller's end of the child's standard input, and of its standard
  // output: -1 unless a pipe or the terminal.
  int in() const { return in_.get(); }
  int out() const { return out_.get(); }

  // Writes the whole of `text` to the child's standard input; false once a
  // write fails, as when the child has ended (SIGPIPE is ignored meanwhile).
  bool Write(std::string_view text) {
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const bool written = WriteWhole(in(), text);
    sigaction(SIGPIPE, &previous, nullptr);
    return written;
  }
  // Ends the child's standard input.
  void CloseInput() { in_.Reset(); }

  // Waits for the child to end; `usage`, when given, receives its resources.
  Finished Wait(rusage* usage = nullptr) {
    int raw = 0;
    pid_t got;
    do {
      got = wait4(pid_, &raw, 0, usage);
    } while (got < 0 && errno == EINTR);
    pid_ = -1;
    Finished finished;
    if (got > 0 && WIFEXITED(raw)) finished.status = WEXITSTATUS(raw);
    if (got > 0 && WIFSIGNALED(raw)) finished.signal = WTERMSIG(raw);
    return finished;
  }

 private:
  // A command line as execv takes it.
  class Argv {
   public:
    explicit Argv(const std::vector<std::string>& args) : strings_(args) {
      for (std::string& arg : strings_) pointers_.push_back(arg.data());
      pointers_.push_back(nullptr);
    }
    Argv(const Argv&) = delete;
    Argv& operator=(const Argv&) = delete;

    const char* path() const { return pointers_[0]; }
    char* const* get() const { return pointers_.data(); }

   private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
  };

  Child() = default;

  // Makes the pipes that `streams` asks for: the caller's ends go into this,
  // the child's into `in_read` and `out_write` and in place of kPipe.
  void Plumb(Streams& streams, Descriptor& in_read, Descriptor& out_write) {
    int ends[2];
    if (streams.in == kPipe) {
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
      in_read = Descriptor(ends[0]);
      in_ = Descriptor(ends[1]);
      streams.in = ends[0];
    }
    if (streams.out == kPipe) {
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
      out_ = Descriptor(ends[0]);
      out_write = Descriptor(ends[1]);
      streams.out = ends[1];
    }
  }

  pid_t pid_ = -1;
  Descriptor in_;
  Descriptor out_;
};

// A program run from its input to its end by RunCommand.
struct Command {
  std::vector<std::string> args;  // args[0]: the program's path
  // Standard input: the file `input_path` when given; else a pipe that gets
  // what `feed` writes when it is given, else the bytes of `input`. `feed`
  // returns whether all of it was written.
  std::string input;
  std::string input_path;
  std::function<bool(Child&)> feed;
  // Standard output goes to the file `output_path` when given (such as
  // /dev/full), else it is captured; standard error is captured.
  std::string output_path;
  rlim_t address_space = 0;  // a limit in bytes, 0 for none
};

inline Finished RunCommand(const Command& command) {
  const bool capture = command.output_path.empty();
  const Descriptor out = capture ? MemoryFile()
                                 : Descriptor(open(command.output_path.c_str(),
                                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const Descriptor err = MemoryFile();
  const Descriptor in(
      command.input_path.empty() ? -1 : open(command.input_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (out.get() < 0) throw std::runtime_error("cannot open " + command.output_path);
  if (!command.input_path.empty() && in.get() < 0)
    throw std::runtime_error("cannot open " + command.input_path);
  Child child = Child::Spawn(command.args, {in.get() >= 0 ? in.get() : kPipe, out.get(), err.get()},
                             command.address_space);
  bool written = true;
  if (command.input_path.empty()) {
    written = command.feed ? command.feed(child) : child.Write(command.input);
    child.CloseInput();
  }
  Finished finished = child.Wait();
  finished.input_written = written;
  if (capture) finished.out = Contents(out.get());
  finished.err = Contents(err.get());
  return finished;
}

}  // namespace quelbrin
