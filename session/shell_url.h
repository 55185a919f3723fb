#pragma once
// What the desktop is handed when the game asks the shell to open a web or
// mail address.
#include <string>
#include <string_view>

namespace qeb {

// The address as a URL a desktop opener takes. An address without a
// scheme is a web address and gets "https://", for a bare host name is
// otherwise taken for a file name (and a file of that name in the current
// folder would be opened instead). Blanks, control characters and the
// characters no URL may hold as they are ('"', '<', '>', '\', '^', '`',
// '{', '|', '}', and every byte above 0x7E) are percent-encoded; a '%' is
// left alone, the address may be encoded already.
std::string ShellUrl(std::string_view target);

}  // namespace qeb
