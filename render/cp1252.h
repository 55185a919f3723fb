#pragma once
// Code page 1252, the game's text encoding (names in the score file, the
// typed characters, everything drawn), and its conversion to and from UTF-8
// for the world outside: window captions, typed text, the replay driver.
#include <cstddef>
#include <string>
#include <string_view>

namespace qeb {

// Bytes that code page 1252 leaves undefined map to the C1 control of the
// same number, so every byte survives a round trip.
std::string Cp1252ToUtf8(const std::string& text);
// False when text holds a character that code page 1252 has no byte for,
// or is not UTF-8.
bool Utf8ToCp1252(const std::string& text, std::string& out);
// Decodes the UTF-8 character at text[i] into cp and moves i past it. False
// for anything that is not UTF-8: a stray or missing continuation byte, an
// overlong form (which would let one character pass for another), a
// surrogate, or a code point beyond U+10FFFF.
bool NextUtf8(std::string_view text, std::size_t& i, char32_t& cp);
// The code page 1252 byte of a code point; false when it has none.
bool CodePointToCp1252(char32_t cp, char& out);
// The code point of one code page 1252 byte.
char32_t Cp1252ToCodePoint(unsigned char ch);

}  // namespace qeb
