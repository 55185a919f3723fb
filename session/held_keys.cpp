/*
 * Keeps held arrows in press order, one entry per source, so releasing the newest makes the one
 * before it Latest again.
 */
#include "session/held_keys.h"

#include <algorithm>

#include "app/virtual_keys.h"

namespace qeb {

void HeldArrows::Down(KeySource source, std::uint16_t vk) {
  if (vk != vkLeft && vk != vkRight) return;
  for (const Held& h : held_) {
    if (h.source == source) return;
  }
  held_.push_back({source, vk});
}

void HeldArrows::Up(KeySource source) {
  // A source without an entry, such as a released Space, removes nothing.
  std::erase_if(held_, [&](const Held& h) { return h.source == source; });
}

void HeldArrows::Forget(int device) {
  std::erase_if(held_, [&](const Held& h) { return h.source.device == device; });
}

std::uint16_t HeldArrows::Latest() const { return held_.empty() ? 0 : held_.back().vk; }

}  // namespace qeb
