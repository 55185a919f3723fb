#pragma once
// One game as every front end runs it: the form with its two timers, the
// keys and the gamepads, the mouse over the labels, the window's title, the
// picture and what changed in it, the recording and the kept games. A front
// end tells the session what happened, in the form's own terms, and shows
// what the session hands back; it knows nothing of the rules, and the rules
// nothing of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form.h"
#include "render/canvas.h"
#include "render/window.h"
#include "session/gamepad_map.h"
#include "session/held_keys.h"
#include "session/mouse.h"
#include "session/timers.h"

namespace qeb {

class GameKeeper;
class Platform;
class Recorder;

// What a front end shows of a session.
class SessionView {
 public:
  virtual ~SessionView() = default;
  // The composed client area and the rectangles of it that differ from the
  // picture handed over before (all of it the first time; never none). The
  // picture stays as it is until the next call.
  virtual void Picture(const Bitmap& picture, const std::vector<TRect>& changed) = 0;
  // The window's title, UTF-8, each time it changes.
  virtual void Title(const std::string& /*utf8*/) {}
  // The hand over a label, the arrow elsewhere, each time it changes.
  virtual void HandCursor(bool /*hand*/) {}
  // After every handler, once the rest is shown: a front end that shows
  // controls of its own by the form's state looks here.
  virtual void Handled(const TForm1& /*form*/) {}
};

// How a session is started.
struct SessionSetup {
  // The form's random seed.
  std::uint32_t seed = TRandom{}.Seed;

  // Writing the game down, for --record, --watch and the kept games: the
  // folder the form will find its score file in (read now, for the
  // recording's start), and the recording's first comment. No recording
  // when record is false.
  bool record = false;
  std::string data_folder;
  std::string comment;
  // Also writes the recording to this file as it goes (empty: memory only):
  // a new file, or a plain file that is there only with record_replace;
  // never one inside the data folder.
  std::string record_to;
  bool record_replace = false;
  // Where the games that earn a place among the best players are kept
  // (empty: none are).
  std::string kept_folder;
  // A recording or a kept game that could not be written, with the reason.
  std::function<void(const std::string&)> failure;
  // A game went into the kept folder, which now holds the best ones.
  std::function<void()> kept;

  // After each call of Timer2, before the recording catches up on its file.
  std::function<void()> every_second;
  // After each call of Timer1, before its picture is shown: what the tick
  // moved may call for a front end's keys (a finger steering the paddle).
  std::function<void()> after_tick;
  // The window is about to close: the last moment the form is as the game
  // left it.
  std::function<void()> closing;
};

class Session {
 public:
  // Makes the form on platform. Nothing is shown until Start.
  Session(Platform& platform, SessionView& view, SessionSetup setup);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TForm1& form() { return form_; }
  const TForm1& form() const { return form_; }
  bool Closed() const { return form_.Closed(); }
  // The recording, when the setup asked for one.
  Recorder* recorder() { return recorder_.get(); }
  GameKeeper* keeper() { return keeper_.get(); }

  // The timers start now, and the first picture is shown.
  void Start(LoopClock::time_point now);
  // Time went by: runs the timers whose deadlines have come and returns
  // the moment the session next needs to be woken, at the latest. While a
  // tick would change nothing (the title page, a pause, a name being typed)
  // that is Timer2's next second.
  LoopClock::time_point Advance(LoopClock::time_point now);
  const IntervalStats& timer1_stats() const { return timers_.timer1_stats(); }
  // When Advance would next have something to do, as the form is now: a
  // front end that sleeps between deadlines asks after every event.
  LoopClock::time_point NextWake() const { return timers_.NextWake(form_.Timer1WouldIdle()); }

  // A key of the keyboard or of a gamepad went down or up, by its
  // virtual-key code (0 reaches nothing); typed is what its key-down types,
  // UTF-8, when the front end knows it with the key. Enter, Backspace, Tab
  // and Escape type their control characters whatever typed says. A key-up
  // stops the paddle, as the game's rule says; an arrow still held then goes
  // on at once.
  void Key(KeySource source, std::uint16_t vk, bool down, std::string_view typed = {});
  // Text typed apart from its key, UTF-8: each character the names' code
  // page 1252 has goes to the form; text with any other is not typed at all.
  void Text(std::string_view utf8);
  // The keyboard went to another window: the keys held then come up where
  // nobody hears them, so none of them is pressed again after a key-up.
  void KeyboardLost();

  // The gamepads (session/gamepad_map.h): they come and go, their buttons
  // and the left stick's lean are reported as they change, or polled whole.
  void GamepadPlugged(int pad);
  void GamepadUnplugged(int pad);
  void GamepadPress(int pad, GamepadButton button, bool down);
  void GamepadStick(int pad, int x);
  void GamepadPoll(int pad, unsigned buttons, int stick_x);

  // The pointer over the client area (client pixels), its buttons (1 the
  // left one), and its leaving.
  void PointerMoved(TPoint p);
  void PointerButton(int button, bool down);
  void PointerLeft();

  // The form's own events, as a recording holds them: no held arrow is
  // pressed again and no control character follows.
  void FormKeyDown(std::uint16_t vk);
  void FormKeyUp(std::uint16_t vk);
  void FormChar(char c);

  // Runs what fn does (handlers of the form, calls of this session) as one
  // event: whatever its handlers play reaches the player together.
  void Together(const std::function<void()>& fn);
  // Runs fn on the form as one handler of its own, shown when done, and
  // not written down: a recording played back.
  void Replayed(const std::function<void()>& fn);

  // The window closes: the closing hook, the recording's end, the form's
  // shutdown. Nothing reaches the form after.
  void Close();

  // Brings the client area up to date from what the images recorded as
  // changed and hands what changed to the view, once. Every handler ends
  // with it.
  void Present();
  // The form's own refresh in the middle of a handler (the Pad's Refresh):
  // the picture is taken as it is now and shown as the handler ends, with
  // whatever else it drew.
  void Refreshed();
  // Hands the view the picture of the last refresh, before a message box
  // holds the handler up: under the box the player sees the picture as it
  // was at that refresh, as when every refresh was shown at once.
  void ShowRefreshed();
  // The window's title: the form's caption, or the game's name without
  // one, and what the picture leaves to the player's memory (a pause,
  // auto-move). UTF-8.
  std::string Title() const;

 private:
  // One event's bracket, nestable: the platform hears of the outermost.
  class Bracket {
   public:
    explicit Bracket(Session& s);
    ~Bracket();
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;

   private:
    Session& s_;
  };

  void KeyDown(std::uint16_t vk, std::string_view typed);
  void FormEvent(const std::function<void(Recorder&)>& record, const std::function<void()>& handler);
  // Timer1's deadlines that came while the session slept idle go by before
  // an event may wake the game.
  void Woken();
  void RecordIdleTicks();
  void AfterHandler();

  Platform& platform_;
  SessionView& view_;
  SessionSetup setup_;
  // Made before the form, which may change the score file it reads.
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<GameKeeper> keeper_;
  TForm1 form_;
  LabelPointer pointer_;
  LoopTimers timers_{LoopClock::now()};
  HeldArrows held_;
  GamepadKeys gamepads_;
  int depth_ = 0;
  bool slept_idle_ = false;
  ClientPicture picture_;
  DamageList refreshed_;  // taken at a refresh, not yet handed to the view
  bool started_ = false;
  std::string title_;
  bool title_told_ = false;
  bool hand_ = false;
};

}  // namespace qeb
