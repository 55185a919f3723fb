#pragma once
// The hall's HTTP side: games come in through a bounded queue to a fixed
// pool of workers that replay them; the table is read straight from the
// store. Every answer is JSON but the recordings themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hall/store.h"
#include "hall/verify.h"

namespace qeb::hall {

struct ServerConfig {
  std::string address = "127.0.0.1";
  int port = 8225;  // 0: any free port
  int workers = 2;  // replays at once
  int queue = 32;   // games waiting for a worker, beyond those being replayed
  Limits limits;
  // Games one address may send a minute, and how many at once after a quiet
  // spell; 0 for no limit.
  double submissions_per_minute = 30;
  double submission_burst = 10;
  // Behind a proxy, every request comes from the proxy: the sender is then
  // the last address of the X-Forwarded-For header the proxy adds.
  bool behind_proxy = false;
  // The browser build to serve beside the API, from one origin; none when
  // empty.
  std::string web_dir;
  // How a game is checked; the tests hold a worker here to fill the queue.
  std::function<Check(std::string_view, const Limits&)> verify = VerifyRecording;
  // Seconds a client may take to send its request.
  int read_timeout = 10;
};

class HallServer {
 public:
  HallServer(Store& store, ServerConfig config);
  ~HallServer();
  HallServer(const HallServer&) = delete;
  HallServer& operator=(const HallServer&) = delete;

  // Binds the address; false with the reason when it cannot.
  bool Bind(std::string& error);
  int port() const;
  // Serves until Stop; the games in the queue are answered first.
  void Serve();
  void Stop();

  // One line for each game sent (the address, the verdict, the reason).
  std::function<void(const std::string&)> Log;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Text as a JSON string, quotes included; < > & are escaped too, so the
// text stays text wherever the JSON lands.
std::string JsonText(const std::string& utf8);

}  // namespace qeb::hall
