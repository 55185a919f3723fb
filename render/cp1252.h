#pragma once
// Code page 1252, the game's text encoding (names in the score file, the
// typed characters, everything drawn), and its conversion to and from UTF-8
// for the world outside: window captions, typed text, the replay driver.
#include <string>

namespace qeb {

// Bytes that code page 1252 leaves undefined map to the C1 control of the
// same number, so every byte survives a round trip.
std::string Cp1252ToUtf8(const std::string& text);
// False when text holds a character that code page 1252 has no byte for.
bool Utf8ToCp1252(const std::string& text, std::string& out);
// The code point of one code page 1252 byte.
char32_t Cp1252ToCodePoint(unsigned char ch);

}  // namespace qeb
