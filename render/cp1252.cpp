/*
 * Converts text between code page 1252 and UTF-8 by way of single code points. Towards UTF-8,
 * Cp1252ToCodePoint feeds AppendUtf8 byte by byte; the other way, NextUtf8 decodes a character and
 * CodePointToCp1252 searches kHigh for its byte. Both directions share kHigh, so they stay inverse
 * to each other.
 */
#include "render/cp1252.h"

#include <array>

namespace qeb {
namespace {

// Code page 1252's bytes 0x80 to 0x9F; 0 marks the five undefined ones.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The lead byte takes the highest bits and each following byte six more: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char ch) {
  if (ch >= 0x80 && ch < 0xA0) {
    char32_t cp = kHigh[ch - 0x80];
    return cp ? cp : ch;
  }
  return ch;
}

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char ch : text) AppendUtf8(out, Cp1252ToCodePoint(ch));
  return out;
}

// Needs i < text.size(). On failure i stays where it was, but cp may already be overwritten.
bool NextUtf8(std::string_view text, std::size_t& i, char32_t& cp) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  std::size_t len;
  // The smallest code point that needs len bytes: E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong.
  char32_t least;
  if (b < 0x80) {
    cp = b;
    ++i;
    return true;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, least = 0x80, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, least = 0x800, cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, least = 0x10000, cp = b & 0x07;
  } else {
    return false;
  }
  if (i + len > text.size()) return false;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += len;
  return true;
}

bool CodePointToCp1252(char32_t cp, char& out) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    out = static_cast<char>(cp);
    return true;
  }
  for (int k = 0; k < 32; ++k) {
    // An undefined byte matches its own number: 0x81 finds the 0 at k = 1, while 0x80 finds
    // nothing.
    if (kHigh[k] == cp || (kHigh[k] == 0 && cp == static_cast<char32_t>(0x80 + k))) {
      out = static_cast<char>(0x80 + k);
      return true;
    }
  }
  return false;
}

// On failure out keeps the part converted so far. It must not be the same string as text, since it
// is emptied first.
bool Utf8ToCp1252(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    char ch;
    if (!NextUtf8(text, i, cp) || !CodePointToCp1252(cp, ch)) return false;
    out += ch;
  }
  return true;
}

}  // namespace qeb
