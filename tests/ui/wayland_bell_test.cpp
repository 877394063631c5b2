// The Wayland system bell against a compositor of the test's own: a
// libwayland-server display on a private socket that offers the bell (or
// not) and counts the connections and rings it gets.

#include "ui/wayland_bell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "xdg-system-bell-v1-server-protocol.h"

namespace {

using quelbrin::WaylandBell;

enum class Offer {
  kBell,         // a compositor with the bell global
  kNoBell,       // a compositor without it
  kSilent,       // a socket that takes connections and never answers
  kNoCompositor  // no socket at all
};

// A listening Unix socket at `path`, which never blocks in accept.
int Listen(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 8) != 0)
    std::abort();
  return fd;
}

// Serves `offer` at `path` on a thread of its own until Leave.
class Compositor {
 public:
  Compositor(Offer offer, const std::string& path) {
    if (offer == Offer::kNoCompositor) return;
    listening_ = Listen(path);
    if (offer == Offer::kSilent) return;
    display_ = wl_display_create();
    client_created_.listener.notify = [](wl_listener* listener, void*) {
      ++*reinterpret_cast<ClientCounter*>(listener)->count;
    };
    client_created_.count = &connections_;
    wl_display_add_client_created_listener(display_, &client_created_.listener);
    if (offer == Offer::kBell)
      wl_global_create(display_, &xdg_system_bell_v1_interface, 1, this, Bind);
    // The display owns the socket from here on.
    if (wl_display_add_socket_fd(display_, listening_) != 0) std::abort();
    listening_ = -1;
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!leaving_) {
        // What the handlers sent waits in the display until flushed.
        wl_display_flush_clients(display_);
        wl_event_loop_dispatch(loop, 10);
      }
      // Whatever the client flushed before Leave is handled too.
      wl_event_loop_dispatch(loop, 0);
    });
  }
  ~Compositor() { Leave(); }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Ends the compositor, closing its clients' connections and its socket.
  void Leave() {
    if (thread_.joinable()) {
      leaving_ = true;
      thread_.join();
    }
    if (display_ != nullptr) {
      wl_display_destroy_clients(display_);
      wl_display_destroy(display_);
      display_ = nullptr;
    }
    if (listening_ >= 0) {
      // Connections still waiting to be accepted are the ones it took.
      for (int fd; (fd = accept(listening_, nullptr, nullptr)) >= 0;) {
        ++connections_;
        close(fd);
      }
      close(listening_);
      listening_ = -1;
    }
  }

  // Meaningful after Leave.
  int connections() const { return connections_; }
  int rings() const { return rings_; }

 private:
  static void Bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static constexpr struct xdg_system_bell_v1_interface kBell = {
        [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
        [](wl_client*, wl_resource* resource, wl_resource*) {
          ++static_cast<Compositor*>(wl_resource_get_user_data(resource))->rings_;
        }};
    wl_resource* resource =
        wl_resource_create(client, &xdg_system_bell_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &kBell, data, nullptr);
  }

  // libwayland hands the listener to its callback; the count is found
  // beside it.
  struct ClientCounter {
    wl_listener listener;
    std::atomic<int>* count;
  };

  int listening_ = -1;
  wl_display* display_ = nullptr;
  ClientCounter client_created_ = {};
  std::thread thread_;
  std::atomic<bool> leaving_ = false;
  std::atomic<int> connections_ = 0;
  std::atomic<int> rings_ = 0;
};

struct BellCase {
  const char* name;
  Offer offer;
  // The compositor ends after this many rings; -1: at the end.
  int leaves_after;
  // What each Ring in turn returns.
  std::vector<bool> answers;
  int rings;
  int connections;
};

void PrintTo(const BellCase& row, std::ostream* os) { *os << row.name; }

class WaylandBellTest : public testing::TestWithParam<BellCase> {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quelbrin-bell-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_P(WaylandBellTest, RingsOrFallsBack) {
  const BellCase& row = GetParam();
  const std::string path = (folder_ / "wayland-test").string();
  Compositor compositor(row.offer, path);
  // A compositor that answers is given ample time, so that a loaded machine
  // cannot fail the row; the silent one is waited for as the window waits.
  WaylandBell bell(path, row.offer == Offer::kSilent ? WaylandBell::kAnswerTimeout
                                                     : std::chrono::milliseconds(10000));
  std::vector<bool> answers;
  for (size_t i = 0; i < row.answers.size(); ++i) {
    if (static_cast<int>(i) == row.leaves_after) compositor.Leave();
    const auto start = std::chrono::steady_clock::now();
    answers.push_back(bell.Ring());
    // Far above the bound on the first ring's wait, far below a hang: a
    // compositor that does not answer must not hold up the window.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "ring " << i;
  }
  compositor.Leave();
  EXPECT_EQ(answers, row.answers);
  EXPECT_EQ(compositor.rings(), row.rings);
  EXPECT_EQ(compositor.connections(), row.connections);
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, WaylandBellTest,
    testing::Values(
        // One ring per call, all on the connection the first one made.
        BellCase{"OffersBell", Offer::kBell, -1, {true, true, true}, 3, 1},
        // Refused at once from the first call on, without connecting again.
        BellCase{"LacksBell", Offer::kNoBell, -1, {false, false}, 0, 1},
        BellCase{"NeverAnswers", Offer::kSilent, -1, {false, false}, 0, 1},
        BellCase{"NoCompositor", Offer::kNoCompositor, -1, {false, false}, 0, 0},
        // A connection that has gone is noticed at the next ring.
        BellCase{"LeavesAfterFirstRing", Offer::kBell, 1, {true, false, false}, 1, 1}),
    [](const testing::TestParamInfo<BellCase>& info) { return std::string(info.param.name); });

}  // namespace
