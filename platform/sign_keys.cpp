/*
 * Turns an unshifted US-layout punctuation character into its Windows virtual-key number with a
 * single switch.
 */
#include "platform/sign_keys.h"

namespace qeb {

std::uint16_t VirtualKeyForSign(char sign) {
  switch (sign) {
    case ';': return 186;
    case '=': return 187;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 191;
    case '`': return 192;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '\'': return 222;
    // Shifted signs such as '+' also end here, and VirtualKeyForDom returns this 0 unchanged.
    default: return 0;
  }
}

}  // namespace qeb
