#include "frontends/browser/steering.h"

#include <cstdlib>

#include "app/virtual_keys.h"

namespace qeb {

PaddleSteering::Keys PaddleSteering::Toward(std::optional<int> finger, PaddleView paddle) {
  std::uint16_t want = 0;
  if (finger) {
    const int off = *finger - (paddle.x + paddle.width / 2);
    // From within one step a move would carry the centre past the finger:
    // the paddle stops on the finger's near side instead.
    if (std::abs(off) >= paddle.step && paddle.step > 0) want = off > 0 ? vkRight : vkLeft;
  }
  Keys keys;
  if (want != held_) {
    keys.up = held_;
    keys.down = want;
  } else if (want != 0 && paddle.move != (want == vkRight ? 2 : 1)) {
    // Another key's release stopped the paddle (any key-up does, without
    // auto-move): the held arrow comes again, as a held key repeats.
    keys.down = want;
  }
  held_ = want;
  return keys;
}

}  // namespace qeb
