// A gamepad's buttons and stick as keys, whether a platform tells of its
// events or polls its state: which key each input is, the stick's dead
// zone with its two thresholds, and a pad let go of when it is unplugged.
// Every key-up must come from the input and be the key of the key-down it
// ends, or the roll-over and the game's key-ups would see another key.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "session/gamepad_map.h"
#include "app/virtual_keys.h"

namespace qeb {
namespace {

using Step = std::function<void(GamepadKeys&)>;

constexpr bool kTitle = true, kGame = false;

Step Button(GamepadButton b, bool down, bool title_page = kGame, int pad = 0) {
  return [=](GamepadKeys& k) { k.Button(pad, b, down, title_page); };
}
Step Stick(int x, int pad = 0) {
  return [=](GamepadKeys& k) { k.Stick(pad, x); };
}
Step Poll(unsigned buttons, int x, bool title_page = kGame, int pad = 0) {
  return [=](GamepadKeys& k) { k.Poll(pad, buttons, x, title_page); };
}
Step Gone(int pad = 0) {
  return [=](GamepadKeys& k) { k.Unplugged(pad); };
}
constexpr unsigned Bit(GamepadButton b) { return 1u << static_cast<int>(b); }

std::string Name(std::uint16_t vk) {
  switch (vk) {
    case vkLeft: return "Left";
    case vkRight: return "Right";
    case vkSpace: return "Space";
    case vkReturn: return "Enter";
    case vkPause: return "Pause";
    case vkM: return "M";
    default: return std::to_string(vk);
  }
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  // The keys that came out: +down or -up, and @pad for pads other than 0.
  const char* keys;
};

TEST(GamepadKeys, InputsStickAndUnplugAsKeys) {
  using enum GamepadButton;
  const Case cases[] = {
      {"Start is Enter on the title page and Pause in a game",
       {Button(kStart, true, kTitle), Button(kStart, false, kTitle), Button(kStart, true), Button(kStart, false)},
       "+Enter -Enter +Pause -Pause"},
      {"Start comes up as the key it went down as when the page changed under it",
       {Button(kStart, true, kTitle), Button(kStart, false, kGame)},
       "+Enter -Enter"},
      {"A is Space, Y and Back are M each",
       {Button(kA, true), Button(kA, false), Button(kY, true), Button(kBack, true), Button(kY, false), Button(kBack, false)},
       "+Space -Space +M +M -M -M"},
      {"the stick presses at 16000 and lets go below 10000",
       {Stick(15999), Stick(16000), Stick(10000), Stick(9999), Stick(-15999), Stick(-16000), Stick(-10000), Stick(-9999)},
       "+Right -Right +Left -Left"},
      {"the stick thrown from one side to the other",
       {Stick(32767), Stick(-32768), Stick(0)},
       "+Right +Left -Right -Left"},
      {"the d-pad and the stick to one side hold one arrow until both let go",
       {Stick(-30000), Button(kDpadLeft, true), Stick(0), Button(kDpadLeft, false)},
       "+Left -Left"},
      {"unplugged, a pad lets go of what it held and is heard no more",
       {Button(kDpadRight, true), Button(kA, true), Gone(), Button(kA, false), Stick(-20000)},
       "+Right +Space -Right -Space"},
      {"a polled state gives what changed, and Start by the page it is pressed on",
       {Poll(Bit(kStart), 0, kTitle), Poll(Bit(kStart), 0, kGame), Poll(0, 0), Poll(Bit(kDpadLeft) | Bit(kA), 0),
        Poll(Bit(kA), 20000), Poll(Bit(kA), 12000), Poll(0, 0)},
       "+Enter -Enter +Left +Space -Left +Right -Space -Right"},
      {"a poll plugs in a pad not known yet; each pad holds its own keys",
       {Poll(Bit(kDpadLeft), 0, kGame, 1), Button(kDpadLeft, true), Button(kA, true, kGame, 7), Gone(1),
        Button(kDpadLeft, false)},
       "+Left@1 +Left -Left@1 -Left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string keys;
    std::map<std::pair<int, int>, std::uint16_t> held;  // by source
    GamepadKeys pads([&](KeySource source, std::uint16_t vk, bool down) {
      if (!keys.empty()) keys += ' ';
      keys += (down ? "+" : "-") + Name(vk) + (source.device ? "@" + std::to_string(source.device) : "");
      const std::pair<int, int> from{source.device, source.key};
      if (down) {
        EXPECT_TRUE(held.emplace(from, vk).second) << "a second key-down from one input";
      } else {
        EXPECT_EQ(held[from], vk) << "the key-up is not its input's key-down";
        held.erase(from);
      }
    });
    pads.Plugged(0);
    pads.Plugged(0);  // told twice, as SDL tells of the pads there at its start
    for (const Step& step : c.steps) step(pads);
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace
}  // namespace qeb
