#include "session/shell_url.h"

#include <cstring>

namespace qeb {
namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A URL scheme ("https", "mailto"): a letter, then letters, digits, '+'
// and '-', then ':'. Schemes may hold dots too, but a word with a dot
// before the colon is far more likely a host with its port
// ("example.org:8080"), and no scheme a player meets has one.
bool HasScheme(std::string_view s) {
  if (s.empty() || !IsAsciiAlpha(s[0])) return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ':') return true;
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-') return false;
  }
  return false;
}

bool NeedsEncoding(unsigned char c) { return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c); }

}  // namespace

std::string ShellUrl(std::string_view target) {
  std::string url = HasScheme(target) ? "" : "https://";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : target) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (NeedsEncoding(c)) {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    } else {
      url += ch;
    }
  }
  return url;
}

}  // namespace qeb
