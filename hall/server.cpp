/*
 * Serves the table over HTTP: games are posted, judged and stored, and the ranking, single games
 * and recordings are read back. A posted game passes the rate limit and then a bounded queue,
 * whose workers replay and store it while the HTTP thread waits on a future for the answer. Reads
 * go to the store straight from the HTTP threads. The rate table, the queue and the cached total
 * are shared between threads, each under its own mutex. The owner sets Log, calls Bind and then
 * Serve, which blocks until another thread calls Stop or the socket fails.
 */
#include "hall/server.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "replay/executor.h"

namespace qeb::hall {
namespace {

using Clock = std::chrono::steady_clock;

std::string UtcNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::gmtime_r(&now, &t);
  char buf[32];
  return std::string(buf, std::strftime(buf, sizeof buf, format, &t));
}

// Year, month and day have fixed widths, so comparing two of these as strings compares the days,
// which Judge relies on.
std::string UtcDate(std::time_t when) {
  std::tm t{};
  ::gmtime_r(&when, &t);
  char buf[16];
  return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d", &t));
}

// What the worker made of one game.
struct Answer {
  int status = 500;
  std::string body;
  std::string log;
};

// Tokens per address, refilled with time; the table forgets addresses that
// have been quiet long enough to be full again.
class RateLimit {
 public:
  // The rate is kept in tokens a second: 30 a minute is 0.5. A burst under 1 is raised to 1, as
  // Take needs a whole token and would otherwise refuse every game.
  RateLimit(double per_minute, double burst) : rate_(per_minute / 60.0), burst_(std::max(burst, 1.0)) {}

  // True when the address may send one more game now.
  bool Take(const std::string& address) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    if (buckets_.size() > 100000) Forget(now);
    Bucket& b = buckets_.try_emplace(address, Bucket{burst_, now}).first->second;
    // The refill is worked out on arrival, not by a timer: at 0.5 a second an empty bucket has 2
    // tokens after 4 seconds, and burst_ caps it. A new address starts full, with no time passed.
    b.tokens = std::min(burst_, b.tokens + rate_ * std::chrono::duration<double>(now - b.last).count());
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
  }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  void Forget(Clock::time_point now) {
    // The seconds in which an empty bucket fills up, 20 for a burst of 10 at 0.5 a second. Erasing
    // one idle for longer changes nothing, as the address would start again with a full one.
    const double full = burst_ / rate_;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      it = std::chrono::duration<double>(now - it->second.last).count() > full ? buckets_.erase(it) : std::next(it);
    }
  }
  double rate_, burst_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
};

// A fixed number of workers and a queue of bounded length in front of
// them: a game that finds the queue full is turned away at once.
class WorkQueue {
 public:
  WorkQueue(int workers, int capacity) : capacity_(static_cast<std::size_t>(std::max(capacity, 0))) {
    for (int i = 0; i < std::max(workers, 1); ++i) threads_.emplace_back([this] { Work(); });
  }
  ~WorkQueue() {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock: a worker that has just found nothing to do could otherwise miss the
      // wake-up and sleep on, and join would never return.
      stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  bool TryPush(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    // Idle workers count as room, since their jobs pass through jobs_ too. With 4 idle workers and
    // a capacity of 32 there is room for 36 jobs, with all of them busy for 32; with a capacity of
    // 0 a job is taken only while a worker is idle.
    if (stop_ || jobs_.size() >= capacity_ + idle_) return false;
    jobs_.push_back(std::move(job));
    cv_.notify_one();
    return true;
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      // idle_ falls and the job leaves jobs_ in one hold of the lock, so TryPush cannot see one
      // change without the other and miscount the room.
      --idle_;
      // What was taken in is answered before the worker ends.
      if (jobs_.empty()) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      // Run without the lock, so other workers and TryPush go on meanwhile. An exception leaving
      // the job would end the process; the job that Submit makes catches them all.
      job();
      lock.lock();
    }
  }

  std::size_t capacity_;
  std::size_t idle_ = 0;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
};

std::string Refusal(const char* status, const std::string& reason) {
  return std::string("{\"status\":\"") + status + "\",\"reason\":" + JsonText(reason) + "}";
}

std::string GameJson(const StoredGame& g) {
  return "{\"id\":" + std::to_string(g.id) + ",\"rank\":" + std::to_string(g.rank) + ",\"name\":" + JsonText(g.name) +
         ",\"score\":" + std::to_string(g.score) + ",\"boards\":" + std::to_string(g.boards) +
         ",\"ticks\":" + std::to_string(g.ticks) + ",\"date\":" + JsonText(g.date) +
         ",\"received\":" + JsonText(g.received) + ",\"replay\":\"/api/games/" + std::to_string(g.id) + ".replay\"}";
}

bool Number(const std::string& s, std::int64_t& out, std::int64_t lo, std::int64_t hi) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

}  // namespace

std::string JsonText(const std::string& utf8) {
  // The replay's own JSON string, with what could end a script or start
  // markup where a page puts the text, and the C1 controls, escaped as well.
  const std::string plain = replay::JsonString(utf8);
  std::string s;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto c = static_cast<unsigned char>(plain[i]);
    char buf[8];
    // A JSON reader turns the escape back into the character, so the text means the same, while a
    // page that holds the raw JSON sees no markup in it.
    if (c == '<' || c == '>' || c == '&' || c == '\'' || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      s += buf;
    } else if (c == 0xc2 && i + 1 < plain.size() && static_cast<unsigned char>(plain[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(plain[i + 1]) < 0xa0) {
      // The C1 controls, which some terminals act on.
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(plain[i + 1]));
      s += buf;
      // Two bytes were used and the loop steps over only one. The bytes C2 85 are U+0085: after C2
      // the second byte equals the code point, so it is printed as it stands.
      ++i;
    } else if (c == 0xe2 && plain.compare(i + 1, 1, "\x80") == 0 && i + 2 < plain.size() &&
               (plain[i + 2] == '\xa8' || plain[i + 2] == '\xa9')) {
      // The line and paragraph separators end a line in a script.
      s += plain[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      s += plain[i];
    }
  }
  return s;
}

struct HallServer::Impl {
  Impl(Store& s, ServerConfig c)
      : store(s), config(std::move(c)), rate(config.submissions_per_minute, config.submission_burst),
        queue(config.workers, config.queue) {}

  // Runs on a worker. A StoreError is answered here with 503; another exception goes through the
  // promise to Submit, which answers 500.
  Answer Judge(const std::string& address, const std::string& recording) {
    Answer a;
    const Check check = config.verify(recording, config.limits);
    char cpu[32];
    std::snprintf(cpu, sizeof cpu, "%.3f s", check.cpu_seconds);
    const std::string where = address + ", " + std::to_string(recording.size()) + " bytes, " + cpu + ": ";
    if (check.verdict != Verdict::Accepted) {
      a.status = check.verdict == Verdict::Malformed ? 400 : check.verdict == Verdict::TooLarge ? 413 : 422;
      a.body = Refusal(VerdictWord(check.verdict), check.reason);
      a.log = where + VerdictWord(check.verdict) + ": " + check.reason;
      return a;
    }
    PlayedGame game = check.game;
    // The date the recording gives, unless it is one yet to come anywhere
    // on earth; then the day the hall took it.
    const std::time_t now = std::time(nullptr);
    // Local dates run up to 14 hours ahead of UTC, so tomorrow's UTC date is still allowed: when
    // it is the 1st in UTC, a game dated the 2nd keeps its date and one dated the 3rd gets the
    // 1st.
    if (game.date.empty() || game.date > UtcDate(now + 86400)) game.date = UtcDate(now);
    try {
      const Added added = store.Add(game, UtcNow("%Y-%m-%dT%H:%M:%SZ"), recording);
      // Add gives only the id; the rank in the answer needs Get. Should the row not be found, the
      // answer has null for the game.
      const std::optional<StoredGame> stored = store.Get(added.id);
      if (!added.fresh) {
        a.status = 409;
        a.body = "{\"status\":\"duplicate\",\"reason\":" +
                 JsonText("this game is in the table already, as game " + std::to_string(added.id)) +
                 ",\"game\":" + (stored ? GameJson(*stored) : "null") + "}";
        a.log = where + "duplicate of game " + std::to_string(added.id);
        return a;
      }
      Counted();
      a.status = 201;
      a.body = "{\"status\":\"accepted\",\"game\":" + (stored ? GameJson(*stored) : "null") + "}";
      a.log = where + "accepted as game " + std::to_string(added.id) + ": " + game.name + ", " +
              std::to_string(game.score) + " points, board " + std::to_string(game.boards);
    } catch (const StoreError& e) {
      a.status = 503;
      a.body = Refusal("unavailable", "the table cannot be written just now; send the game again later");
      a.log = where + "not stored: " + e.what();
    }
    return a;
  }

  std::string Sender(const httplib::Request& req) const {
    if (!config.behind_proxy || !req.has_header("X-Forwarded-For")) return req.remote_addr;
    std::string last = req.get_header_value("X-Forwarded-For");
    // A proxy adds the address it saw at the end, while entries before it may come from the sender
    // itself. Without a comma rfind gives npos, and npos + 1 is 0, so the whole value is kept.
    last = last.substr(last.rfind(',') + 1);
    const std::size_t first = last.find_first_not_of(' ');
    return first == std::string::npos ? req.remote_addr : last.substr(first, last.find_last_not_of(' ') - first + 1);
  }

  void Submit(const httplib::Request& req, httplib::Response& res) {
    const std::string address = Sender(req);
    if (!rate.Take(address)) {
      res.status = 429;
      res.set_header("Retry-After", "60");
      res.set_content(Refusal("rate-limited", "too many games from this address; wait a minute"), "application/json");
      Say(address + ": rate-limited");
      return;
    }
    // std::function needs a callable that can be copied, which a promise cannot be, so the job
    // holds it through a shared_ptr.
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    auto body = std::make_shared<std::string>(req.body);
    const bool queued = queue.TryPush([this, promise, address, body] {
      try {
        promise->set_value(Judge(address, *body));
      } catch (...) {
        promise->set_exception(std::current_exception());
      }
    });
    if (!queued) {
      res.status = 503;
      res.set_header("Retry-After", "5");
      res.set_content(Refusal("busy", "the hall has more games to check than it can hold; send it again shortly"),
                      "application/json");
      Say(address + ": busy");
      return;
    }
    Answer a;
    try {
      a = answer.get();
    } catch (const std::exception& e) {
      a.status = 500;
      a.body = Refusal("error", "the check failed");
      a.log = address + ": the check failed: " + e.what();
    }
    res.status = a.status;
    res.set_content(a.body, "application/json");
    Say(a.log);
  }

  void Top(const httplib::Request& req, httplib::Response& res) {
    std::int64_t offset = 0, limit = 20;
    if ((req.has_param("offset") && !Number(req.get_param_value("offset"), offset, 0, 1'000'000'000)) ||
        (req.has_param("limit") && !Number(req.get_param_value("limit"), limit, 1, 100))) {
      res.status = 400;
      res.set_content(Refusal("bad-request", "offset is a whole number from 0, limit one from 1 to 100"),
                      "application/json");
      return;
    }
    const std::vector<StoredGame> games = store.Top(offset, static_cast<int>(limit));
    std::string body = "{\"total\":" + std::to_string(Total()) + ",\"offset\":" + std::to_string(offset) +
                       ",\"limit\":" + std::to_string(limit) + ",\"games\":[";
    for (std::size_t i = 0; i < games.size(); ++i) body += (i ? "," : "") + GameJson(games[i]);
    res.set_content(body + "]}", "application/json");
  }

  void Game(const httplib::Request& req, httplib::Response& res) {
    std::string id = req.matches[1];
    // The suffix has 7 characters and the id must have more, so ".replay" alone is no replay,
    // while "12.replay" leaves "12".
    const bool replay = id.size() > 7 && id.compare(id.size() - 7, 7, ".replay") == 0;
    if (replay) id.resize(id.size() - 7);
    std::int64_t n = 0;
    if (!Number(id, n, 1, INT64_MAX)) {
      res.status = 404;
      res.set_content(Refusal("not-found", "no such game"), "application/json");
      return;
    }
    if (replay) {
      const std::optional<std::string> text = store.Recording(n);
      if (!text) {
        res.status = 404;
        res.set_content(Refusal("not-found", "no such game"), "application/json");
        return;
      }
      res.set_header("Content-Disposition", "inline; filename=\"game-" + std::to_string(n) + ".replay\"");
      res.set_content(*text, "text/plain; charset=utf-8");
      return;
    }
    const std::optional<StoredGame> g = store.Get(n);
    if (!g) {
      res.status = 404;
      res.set_content(Refusal("not-found", "no such game"), "application/json");
      return;
    }
    res.set_content(GameJson(*g), "application/json");
  }

  // Counting every game takes a walk through the whole table, so the count
  // is kept for a second; a game this server takes counts at once, one
  // another server takes within the second.
  std::int64_t Total() {
    std::lock_guard lock(total_mutex);
    const auto now = Clock::now();
    // A total below 0 means not known. The lock is held through Count, so requests that arrive
    // together share one count, and a Counted that comes meanwhile waits and then clears the
    // result.
    if (total < 0 || now - total_at > std::chrono::seconds(1)) {
      total = store.Count();
      total_at = now;
    }
    return total;
  }
  void Counted() {
    std::lock_guard lock(total_mutex);
    total = -1;
  }

  void Say(const std::string& line) {
    if (log) log(PrintableLine(line));
  }

  Store& store;
  ServerConfig config;
  RateLimit rate;
  WorkQueue queue;
  httplib::Server http;
  int bound_port = 0;
  std::mutex total_mutex;
  std::int64_t total = -1;
  Clock::time_point total_at;
  std::function<void(const std::string&)> log;
};

HallServer::HallServer(Store& store, ServerConfig config) : impl_(std::make_unique<Impl>(store, std::move(config))) {
  Impl& m = *impl_;
  httplib::Server& s = m.http;
  // Enough threads for every request the queue can hold and the reads
  // beside them; the queue, not this pool, turns games away.
  const int threads = m.config.workers + m.config.queue + 8;
  // A posted game holds its thread until it is judged: 4 workers and a queue of 32 make 44
  // threads, 8 more than such games can fill. httplib owns the pool returned here and deletes it.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // httplib itself answers 413 to a larger body, so Submit does not see it; the error handler
  // below supplies the JSON.
  s.set_payload_max_length(m.config.limits.max_bytes);
  s.set_read_timeout(m.config.read_timeout, 0);
  s.set_write_timeout(m.config.read_timeout, 0);
  s.set_keep_alive_max_count(100);
  s.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  // What the API answers is data: nothing in it may run or load anything,
  // and the table changes, so no answer is kept. The page's own files, when
  // the hall serves them, come with the page's rules.
  s.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.path.rfind("/api/", 0) != 0) return;
    res.set_header("Content-Security-Policy", "default-src 'none'; frame-ancestors 'none'");
    res.set_header("Cache-Control", "no-store");
  });
  if (!m.config.web_dir.empty()) s.set_mount_point("/", m.config.web_dir);
  s.Post("/api/games", [&m](const httplib::Request& req, httplib::Response& res) { m.Submit(req, res); });
  s.Get("/api/top", [&m](const httplib::Request& req, httplib::Response& res) { m.Top(req, res); });
  s.Get(R"(/api/games/([^/]+))", [&m](const httplib::Request& req, httplib::Response& res) { m.Game(req, res); });
  // Store errors from Top and Game end up here; those of a posted game are dealt with in Judge.
  // The cause goes to the log, and the client gets a fixed reason.
  s.set_exception_handler([&m](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string why = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    m.Say("error: " + why);
    res.status = 503;
    res.set_content(Refusal("unavailable", "the table cannot be read just now"), "application/json");
  });
  s.set_error_handler([&m](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for error statuses that the handlers above set as well, and the bodies
    // they wrote have to stay.
    if (!res.body.empty()) return;
    if (res.status == 413) {
      res.set_content(Refusal("too-large", "the recording has more than the " + std::to_string(m.config.limits.max_bytes) +
                                               " bytes a game may have"),
                      "application/json");
    } else if (res.status == 404) {
      res.set_content(Refusal("not-found", "no such thing here"), "application/json");
    } else {
      res.set_content(Refusal("bad-request", "the request could not be taken"), "application/json");
    }
  });
}

HallServer::~HallServer() { Stop(); }

bool HallServer::Bind(std::string& error) {
  Impl& m = *impl_;
  // A copy, so a Log set after Bind has no effect.
  m.log = Log;
  if (m.config.port == 0) {
    m.bound_port = m.http.bind_to_any_port(m.config.address.c_str());
  } else {
    // bind_to_port tells only true or false; a failure is turned into the -1 that bind_to_any_port
    // gives, so one check covers both.
    m.bound_port = m.http.bind_to_port(m.config.address.c_str(), m.config.port) ? m.config.port : -1;
  }
  if (m.bound_port <= 0) {
    error = "cannot listen on " + m.config.address + " port " + std::to_string(m.config.port);
    return false;
  }
  return true;
}

int HallServer::port() const { return impl_->bound_port; }

void HallServer::Serve() { impl_->http.listen_after_bind(); }

// Meant to be called from another thread while Serve blocks. The destructor calls it again, which
// does nothing once the server has stopped.
void HallServer::Stop() { impl_->http.stop(); }

}  // namespace qeb::hall
