// qeb-tolvan-hall: the world table of verified games.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "hall/server.h"
#include "hall/store.h"
#include "hall/verify.h"

#ifndef QEB_VERSION
#define QEB_VERSION "unknown"
#endif

namespace {

using namespace qeb::hall;

constexpr int kUsageStatus = 2;

// The defaults named here are text only: those of the limits and rates live in ServerConfig, the
// one for workers in Parse and the one for the folder in DefaultData, so a change there needs one
// here.
const char* const kUsage =
    "Usage: qeb-tolvan-hall [OPTION]...\n"
    "The world table of QEB Tolvan: every game sent to it is played again\n"
    "through the game's rules before its score counts.\n"
    "\n"
    "Options:\n"
    "  --listen ADDRESS     the address to serve on (default 127.0.0.1)\n"
    "  --port N             the port (default 8225; 0 for any free one)\n"
    "  --data DIR           the folder of hall.sqlite (default $STATE_DIRECTORY,\n"
    "                       else $XDG_DATA_HOME/qeb-tolvan-hall)\n"
    "  --database CONNINFO  keep the table in PostgreSQL instead: a libpq\n"
    "                       connection string or postgresql:// address\n"
    "  --workers N          games replayed at once (default: the processors)\n"
    "  --queue N            games waiting for a worker before more are turned\n"
    "                       away with 503 (default 32)\n"
    "  --max-bytes N        the largest recording taken (default 524288)\n"
    "  --max-ticks N        the most timer events a recording may ask for\n"
    "                       (default 2000000)\n"
    "  --max-cpu SECONDS    the CPU time one replay may take (default 3)\n"
    "  --rate N             games one address may send a minute (default 30;\n"
    "                       0 for no limit)\n"
    "  --burst N            games one address may send at once (default 10)\n"
    "  --behind-proxy       take the sender's address, for the rate, from the last\n"
    "                       X-Forwarded-For address (only behind a proxy that sets it)\n"
    "  --web DIR            also serve the browser build in DIR (make web's\n"
    "                       build-web), so the page and the table share one origin\n"
    "  --verify FILE        check the recording in FILE as the hall would, print\n"
    "                       the verdict and exit (0 accepted, 1 refused)\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n";

// Filled by Parse. An empty data, database or verify means the option was not given, which holds
// because Parse refuses empty values for them.
struct Args {
  qeb::hall::ServerConfig config;
  std::string data, database, verify;
};

// The whole string must be a number from lo to hi: from_chars takes no leading space or plus,
// reports a number too big for long long through ec, and leaves p at the first character it did
// not use, so "80x" fails on p.
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

// For an empty string strtod gives 0 and end equals the string's end, so that case is refused by
// itself. A NaN fails both comparisons and an infinity one of them.
bool ToDouble(const std::string& s, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && out >= lo && out <= hi;
}

// Empty for a good command line, else the one line that says what is wrong.
std::string Parse(const std::vector<std::string>& args, Args& a, bool& help, bool& version) {
  // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1; a --workers on
  // the line overwrites this.
  a.config.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    // Both "--port 80" and "--port=80" are taken. The split is at the first equals sign, so
    // "--database=host=db" gives the value "host=db" whole.
    const std::size_t eq = name.find('=');
    const bool inline_value = name.rfind("--", 0) == 0 && eq != std::string::npos;
    if (inline_value) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "-h" || name == "--help") {
      help = true;
      continue;
    }
    if (name == "--version") {
      version = true;
      continue;
    }
    if (name == "--behind-proxy") {
      a.config.behind_proxy = true;
      continue;
    }
    // A valued option has to be listed here as well as in the chain below: one missing here is
    // refused as unknown, one missing below would have its value swallowed without effect.
    static const char* const kValued[] = {"--listen", "--port", "--data", "--database", "--workers", "--queue",
                                          "--max-bytes", "--max-ticks", "--max-cpu", "--rate", "--burst", "--verify", "--web"};
    if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
      return name.rfind("-", 0) == 0 ? "unknown option '" + name + "'" : "unexpected argument '" + name + "'";
    }
    if (!inline_value) {
      if (i + 1 >= args.size()) return "option '" + name + "' needs a value";
      // The next argument is the value even when it starts with a dash; stepping i keeps it from
      // being read as an option.
      value = args[++i];
    }
    long long n = 0;
    double d = 0;
    auto bad = [&](const char* what) { return name + " takes " + what + ", not '" + value + "'"; };
    if (name == "--listen") {
      if (value.empty()) return bad("an address");
      a.config.address = value;
    } else if (name == "--port") {
      if (!ToInt(value, 0, 65535, n)) return bad("a port from 0 to 65535");
      a.config.port = static_cast<int>(n);
    } else if (name == "--data") {
      if (value.empty()) return bad("a folder");
      a.data = value;
    } else if (name == "--database") {
      if (value.empty()) return bad("a connection string");
      a.database = value;
    } else if (name == "--workers") {
      if (!ToInt(value, 1, 1024, n)) return bad("a whole number from 1 to 1024");
      a.config.workers = static_cast<int>(n);
    } else if (name == "--queue") {
      if (!ToInt(value, 0, 100000, n)) return bad("a whole number from 0 to 100000");
      a.config.queue = static_cast<int>(n);
    } else if (name == "--max-bytes") {
      if (!ToInt(value, 64, 1 << 30, n)) return bad("a number of bytes from 64");
      a.config.limits.max_bytes = static_cast<std::size_t>(n);
    } else if (name == "--max-ticks") {
      if (!ToInt(value, 1, 1LL << 40, n)) return bad("a whole number from 1");
      a.config.limits.max_ticks = static_cast<std::uint64_t>(n);
    } else if (name == "--max-cpu") {
      if (!ToDouble(value, 0.01, 3600, d)) return bad("seconds from 0.01 to 3600");
      a.config.limits.max_cpu_seconds = d;
    } else if (name == "--rate") {
      if (!ToDouble(value, 0, 1e9, d)) return bad("a number from 0");
      a.config.submissions_per_minute = d;
    } else if (name == "--burst") {
      if (!ToDouble(value, 1, 1e9, d)) return bad("a number from 1");
      a.config.submission_burst = d;
    } else if (name == "--web") {
      if (value.empty()) return bad("a folder");
      a.config.web_dir = value;
    } else if (name == "--verify") {
      if (value.empty()) return bad("a file");
      a.verify = value;
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (!a.data.empty() && !a.database.empty()) return "--data and --database do not go together";
  return {};
}

std::string DefaultData() {
  // systemd's StateDirectory= names the folder it made for the service.
  if (const char* s = std::getenv("STATE_DIRECTORY"); s && *s) {
    std::string first(s);
    // systemd separates several folders with colons: "/a:/b" gives "/a". With no colon find
    // returns npos and substr takes it all.
    return first.substr(0, first.find(':'));
  }
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/qeb-tolvan-hall";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/qeb-tolvan-hall";
}

// Makes the parents in turn, as mkdir makes one level only: for "/a/b" the search starts at 1,
// past the root's slash, so the parts are "/a" and then "/a/b". A folder already there is no
// failure, and why is set only when the result is false.
bool MakeDirs(const std::string& path, std::string& why) {
  for (std::size_t at = 1;; ++at) {
    at = path.find('/', at);
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = part + ": " + std::strerror(errno);
      return false;
    }
    if (at == std::string::npos) return true;
  }
}

int VerifyFile(const std::string& path, const Limits& limits) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qeb-tolvan-hall: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return kUsageStatus;
  }
  // One byte more than the limit shows a recording that is too large.
  std::string text(limits.max_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount is what was really read: a file shorter than the buffer ends the read early, and the
  // spare zero bytes must not reach VerifyRecording.
  text.resize(static_cast<std::size_t>(in.gcount()));
  const Check c = VerifyRecording(text, limits);
  if (c.verdict != Verdict::Accepted) {
    std::printf("%s: %s\n", VerdictWord(c.verdict), c.reason.c_str());
    return 1;
  }
  std::printf("accepted: %s, %d points, board %d, %llu ticks, played %s (%.3f s of CPU)\n", c.game.name.c_str(),
              c.game.score, c.game.boards, static_cast<unsigned long long>(c.game.ticks),
              c.game.date.empty() ? "on a day it does not say" : c.game.date.c_str(), c.cpu_seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  bool help = false, version = false;
  const std::string error = Parse(std::vector<std::string>(argv + 1, argv + argc), a, help, version);
  if (!error.empty()) {
    std::fprintf(stderr, "qeb-tolvan-hall: %s\nTry 'qeb-tolvan-hall --help' for more information.\n", error.c_str());
    return kUsageStatus;
  }
  if (help || version) {
    std::fputs(help ? kUsage : "qeb-tolvan-hall " QEB_VERSION "\n", stdout);
    return 0;
  }
  // This needs only the limits, so it returns before signals, store or socket are touched.
  if (!a.verify.empty()) return VerifyFile(a.verify, a.config.limits);

  // The signals that end the server are taken by one thread of their own,
  // so every other thread runs on undisturbed and the queue is answered.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGHUP);
  // A new thread inherits the mask, so this has to come before HallServer and the waiter start
  // theirs. In a thread without the block SIGTERM would take its default action and end the
  // process with games still queued.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  // Declared before the server so that it is destroyed after it: the server's workers use this
  // store until they are joined.
  std::unique_ptr<Store> store;
  std::string where;
  try {
    if (!a.database.empty()) {
      // A store call holds one connection and a worker makes one call at a time, so with every
      // worker in the store four are left for the requests that read.
      store = OpenPostgres(a.database, a.config.workers + 4);
      where = "PostgreSQL";
    } else {
      const std::string dir = a.data.empty() ? DefaultData() : a.data;
      if (std::string why; !MakeDirs(dir, why)) {
        std::fprintf(stderr, "qeb-tolvan-hall: cannot make the data folder %s\n", why.c_str());
        return 1;
      }
      where = dir + "/hall.sqlite";
      store = OpenSqlite(where);
    }
  } catch (const StoreError& e) {
    std::fprintf(stderr, "qeb-tolvan-hall: %s\n", e.what());
    return 1;
  }

  if (!a.config.web_dir.empty()) {
    struct stat st {};
    if (::stat((a.config.web_dir + "/index.html").c_str(), &st) != 0) {
      std::fprintf(stderr, "qeb-tolvan-hall: %s holds no index.html: build the page with make web\n",
                   a.config.web_dir.c_str());
      return 1;
    }
  }
  HallServer server(*store, a.config);
  // Has to be set before Bind, which copies it; a function given later would not be used.
  server.Log = [](const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  };
  std::string why;
  if (!server.Bind(why)) {
    std::fprintf(stderr, "qeb-tolvan-hall: %s\n", why.c_str());
    return 1;
  }
  // An IPv6 address has colons of its own and needs square brackets in a URL, to tell them from
  // the one before the port.
  const std::string host = a.config.address.find(':') != std::string::npos ? "[" + a.config.address + "]" : a.config.address;
  // The port is asked of the server, since config.port stays 0 when any free one was wanted.
  std::printf("qeb-tolvan-hall: serving http://%s:%d/ with %s (%lld games)\n", host.c_str(), server.port(),
              where.c_str(), static_cast<long long>(store->Count()));
  std::fflush(stdout);

  // sigwait takes one of the blocked signals, and Stop then makes Serve return in the main thread.
  // The set and the server are held by reference, so the thread must be joined before main leaves.
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stop, &sig);
    server.Stop();
  });
  server.Serve();
  // Serve can also end on its own (the socket failed): the waiter is woken.
  ::kill(::getpid(), SIGTERM);
  // After a stop by signal the extra SIGTERM is taken by nobody: it is still blocked, stays
  // pending and cannot end the process before the destructors have run.
  waiter.join();
  return 0;
}
