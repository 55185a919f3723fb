/*
 * Reads a recording whole, posts it to the hall's api/games and turns the answer into one printed
 * line and an exit status. The outcome is chosen from the HTTP status, mostly together with the
 * status word in the JSON body. Text and Number pick single fields out of that body without a full
 * parser, and Text replaces control characters, because what it returns goes to a terminal.
 */
#include "hall/submit.h"

#include <httplib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>

namespace qeb::hall {
namespace {

// The most a kept game is sent with; the hall says the same.
constexpr std::size_t kMaxSend = 16 * 1024 * 1024;

// A JSON string field of a flat answer, unescaped as far as a line needs.
std::string Text(const std::string& json, const std::string& name) {
  // Matches only JSON written without a space after the colon. A missing field gives an empty
  // string, which the caller tests for.
  const std::string key = "\"" + name + "\":\"";
  std::size_t at = json.find(key);
  if (at == std::string::npos) return {};
  std::string s;
  for (at += key.size(); at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\' || at + 1 >= json.size()) {
      const auto c = static_cast<unsigned char>(json[at]);
      if (c == 0xc2 && at + 1 < json.size() && static_cast<unsigned char>(json[at + 1]) >= 0x80 &&
          static_cast<unsigned char>(json[at + 1]) < 0xa0) {
        s += '?';  // a C1 control, which some terminals act on
        ++at;
      } else {
        s += c < 0x20 || c == 0x7f ? '?' : json[at];
      }
      continue;
    }
    const char e = json[++at];
    if (e == 'u' && at + 4 < json.size()) {
      const unsigned long cp = std::stoul(json.substr(at + 1, 4), nullptr, 16);
      at += 4;
      // Only what the hall escapes besides the usual, ASCII; a control
      // character never reaches the terminal.
      s += cp >= 0x20 && cp < 0x7f ? static_cast<char>(cp) : '?';
    } else {
      // An escaped quote, backslash or slash stands for itself; line breaks and tabs become '?',
      // so the output stays on one line.
      s += e == 'n' || e == 't' || e == 'r' || e == 'b' || e == 'f' ? '?' : e;
    }
  }
  return s;
}

std::string Number(const std::string& json, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + name + "\":(-?[0-9]+)"))) return "?";
  return m[1];
}

}  // namespace

int SubmitGame(const std::string& file, const std::string& url, std::ostream& out, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "Cannot read " << file << ": " << std::strerror(errno) << '\n';
    return kSubmitFailed;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad() || text.str().size() > kMaxSend) {
    err << "Cannot read " << file << ": " << (in.bad() ? "read error" : "not a kept game, it is far too large") << '\n';
    return kSubmitFailed;
  }

  std::smatch m;
  if (!std::regex_match(url, m, std::regex(R"((https?://[^/]+)(/.*)?)"))) {
    err << "The hall's address " << url << " is not an http:// or https:// address\n";
    return kSubmitFailed;
  }
  // A path of /hall becomes /hall/, and the game goes to /hall/api/games; with no path it goes to
  // /api/games.
  std::string path = m[2].matched ? std::string(m[2]) : "/";
  if (path.back() != '/') path += '/';
  httplib::Client client(m[1]);
  client.set_connection_timeout(10, 0);
  client.set_read_timeout(60, 0);
  // A redirect is not followed, so it arrives as a 3xx status and ends in the failure at the
  // bottom.
  client.set_follow_location(false);
  const httplib::Result res = client.Post((path + "api/games").c_str(), text.str(), "text/plain");
  if (!res) {
    err << "Cannot reach the hall at " << url << ": " << httplib::to_string(res.error()) << '\n';
    return kSubmitFailed;
  }
  const std::string& body = res->body;
  const std::string status = Text(body, "status"), reason = Text(body, "reason");
  if (res->status == 201 && status == "accepted") {
    out << "Accepted: " << Text(body, "name") << ", " << Number(body, "score") << " points, board "
        << Number(body, "boards") << ", rank " << Number(body, "rank") << " in the world table (game "
        << Number(body, "id") << ")\n";
    return kSubmitAccepted;
  }
  if (res->status == 409 && status == "duplicate") {
    out << "Already in the world table: " << reason << '\n';
    return kSubmitDuplicate;
  }
  // The status word is required, so a bare 413 from a proxy is not taken for the hall's verdict.
  if ((res->status == 400 || res->status == 413 || res->status == 422) && !status.empty()) {
    out << "Refused (" << status << "): " << reason << '\n';
    return kSubmitRefused;
  }
  // No status word is needed here: a proxy's own 503 also means the game can be sent again later.
  if (res->status == 429 || res->status == 503) {
    out << "The hall cannot take the game now" << (reason.empty() ? "" : ": " + reason) << '\n';
    return kSubmitBusy;
  }
  err << "The hall at " << url << " answered " << res->status << (reason.empty() ? "" : ": " + reason) << '\n';
  return kSubmitFailed;
}

}  // namespace qeb::hall
