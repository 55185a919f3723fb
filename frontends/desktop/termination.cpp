#include "frontends/desktop/termination.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

namespace qeb {
namespace {

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// Written by the handler, read by the box's watcher: a request wakes it.
int g_wake[2] = {-1, -1};

struct Watched {
  int signal;
  struct sigaction old;
  bool installed;
};
Watched g_watched[] = {{SIGTERM, {}, false}, {SIGINT, {}, false}};

void OnTermination(int sig) {
  const int saved_errno = errno;
  g_requested.store(true);
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
  }
  for (const Watched& w : g_watched) {
    if (w.signal == sig && w.old.sa_handler != SIG_DFL && w.old.sa_handler != SIG_IGN) w.old.sa_handler(sig);
  }
  errno = saved_errno;
}

// The processes this one started and that are still there, as the kernel
// lists them: /proc/PID/stat holds the parent's ID after the command's name,
// which is in parentheses and may hold any character.
std::set<pid_t> Children() {
  std::set<pid_t> children;
  const pid_t self = ::getpid();
  DIR* proc = ::opendir("/proc");
  if (!proc) return children;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[512];
    const ssize_t got = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (got <= 0) continue;
    buf[got] = '\0';
    const char* close = std::strrchr(buf, ')');
    long ppid = 0;
    if (close && std::sscanf(close + 1, " %*c %ld", &ppid) == 1 && ppid == self) {
      children.insert(static_cast<pid_t>(pid));
    }
  }
  ::closedir(proc);
  return children;
}

}  // namespace

TerminationWatch::TerminationWatch() {
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  for (Watched& w : g_watched) {
    if (::sigaction(w.signal, nullptr, &w.old) != 0) continue;
    if (w.old.sa_handler == SIG_DFL || w.old.sa_handler == SIG_IGN || (w.old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction mine {};
    mine.sa_handler = OnTermination;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = SA_RESTART;
    w.installed = ::sigaction(w.signal, &mine, nullptr) == 0;
  }
}

// SDL gives its handlers back their defaults as it quits only where they are
// still its own, so ours make way before that.
TerminationWatch::~TerminationWatch() {
  for (Watched& w : g_watched) {
    if (w.installed) ::sigaction(w.signal, &w.old, nullptr);
    w.installed = false;
  }
  for (int& fd : g_wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool TerminationRequested() { return g_requested.load(); }

int ShowUnlessTerminated(const std::function<int()>& show) {
  if (TerminationRequested()) return -1;
  // SDL shows a box in a process of its own (on X11 a copy of this one, on
  // Wayland a helper program) and waits for it to end, taking no signal in
  // the meantime. The processes there before the box are not the box's.
  const std::set<pid_t> before = Children();
  std::atomic<bool> done{false};
  std::atomic<bool> ended{false};
  std::thread watcher([&] {
    while (!done.load()) {
      if (TerminationRequested()) {
        // Until the box call returns: a request that came just before the
        // box's process was started finds it here all the same.
        for (pid_t pid : Children()) {
          if (!before.count(pid) && ::kill(pid, SIGKILL) == 0) ended.store(true);
        }
      }
      pollfd p{g_wake[0], POLLIN, 0};
      if (::poll(&p, g_wake[0] >= 0 ? 1 : 0, 50) > 0) {
        char drain[16];
        while (::read(g_wake[0], drain, sizeof drain) > 0) {
        }
      }
    }
  });
  const int result = show();
  done.store(true);
  watcher.join();
  return ended.load() ? -1 : result;
}

}  // namespace qeb
