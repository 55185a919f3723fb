#include "session/session.h"

#include <utility>

#include "platform/platform.h"
#include "render/cp1252.h"
#include "render/window.h"
#include "replay/kept_games.h"
#include "replay/recorder.h"
#include "session/frame.h"
#include "session/sign_keys.h"
#include "session/window_title.h"

namespace qeb {
namespace {

std::unique_ptr<Recorder> MakeRecorder(Platform& platform, const SessionSetup& setup) {
  if (!setup.record) return nullptr;
  auto recorder = std::make_unique<Recorder>(FindStart(platform.files(), setup.data_folder, setup.seed), setup.comment);
  recorder->OnFailure = setup.failure;
  if (!setup.record_to.empty()) {
    if (std::string why; !recorder->StreamTo(setup.record_to, why, setup.record_replace, setup.data_folder) &&
                         setup.failure) setup.failure(why);
  }
  return recorder;
}

}  // namespace

Session::Bracket::Bracket(Session& s) : s_(s) {
  if (s_.depth_++ == 0) s_.platform_.HandlerBegins();
}

Session::Bracket::~Bracket() {
  if (--s_.depth_ == 0) s_.platform_.HandlerEnds();
}

Session::Session(Platform& platform, SessionView& view, SessionSetup setup)
    : platform_(platform),
      view_(view),
      setup_(std::move(setup)),
      recorder_(MakeRecorder(platform, setup_)),
      form_(platform, setup_.seed),
      pointer_(form_),
      gamepads_([this](KeySource source, std::uint16_t vk, bool down) { Key(source, vk, down); }) {
  if (recorder_) {
    // Without a folder of its own the game keeps no games either.
    keeper_ = std::make_unique<GameKeeper>(*recorder_, setup_.kept_folder);
    keeper_->OnFailure = setup_.failure;
    keeper_->OnKept = setup_.kept;
    pointer_.SetRecorder(recorder_.get());
  }
}

Session::~Session() {
  if (recorder_) recorder_->Flush();
}

void Session::Start(LoopClock::time_point now) {
  timers_ = LoopTimers(now);
  started_ = true;
  AfterHandler();
}

LoopClock::time_point Session::Advance(LoopClock::time_point now) {
  slept_idle_ = false;
  if (form_.Closed()) return now;
  if (timers_.Timer1(now, form_.Timer1WouldIdle())) {
    if (recorder_) recorder_->Ticks(1);
    {
      Bracket handler(*this);
      form_.Dispatch([this] { form_.Timer1Timer(); });
      if (setup_.after_tick) setup_.after_tick();
    }
    AfterHandler();
  }
  RecordIdleTicks();
  if (!form_.Closed() && timers_.Timer2(now)) {
    if (recorder_) recorder_->Second();
    {
      Bracket handler(*this);
      form_.Dispatch([this] { form_.Timer2Timer(); });
    }
    AfterHandler();
    if (setup_.every_second) setup_.every_second();
    // Once a second the recording's file catches up, so a game that is
    // killed loses at most its last second.
    if (recorder_) recorder_->Flush();
  }
  if (form_.Closed()) return now;
  // Only a handler changes the game's state, so what the tick would do is
  // known until the next event: an idle title page sleeps a second at a
  // time, between Timer2's calls.
  slept_idle_ = form_.Timer1WouldIdle();
  return timers_.NextWake(slept_idle_);
}

void Session::Woken() {
  if (!slept_idle_) return;
  slept_idle_ = false;
  timers_.Timer1(LoopClock::now(), true);
  RecordIdleTicks();
}

// The ticks the loop did not call are written down as ticks all the same:
// the recording then keeps the game's time, for watching it at its pace,
// and a tick that the loop leaves out changes nothing when it is run.
void Session::RecordIdleTicks() {
  const std::uint64_t idle = timers_.TakeIdleTicks();
  if (recorder_ && idle > 0 && !form_.Closed()) recorder_->Ticks(idle);
}

void Session::Key(KeySource source, std::uint16_t vk, bool down, std::string_view typed) {
  Woken();
  Bracket event(*this);
  if (down) {
    held_.Down(source, vk);
    if (vk != 0) KeyDown(vk, typed);
    return;
  }
  held_.Up(source);
  if (vk == 0) return;
  FormKeyUp(vk);
  // Any key-up stops the paddle; an arrow still held goes on at once
  // instead of waiting for an auto-repeat that a keyboard gives only to the
  // key pressed last, and a gamepad never.
  if (const std::uint16_t again = held_.Latest(); again != 0) KeyDown(again, {});
}

void Session::KeyDown(std::uint16_t vk, std::string_view typed) {
  if (form_.Closed()) return;
  FormKeyDown(vk);
  // The game learnt its keys on a system that followed each of these
  // key-downs with its control character, whatever the front end types.
  if (const char c = ControlCharFor(vk)) {
    FormChar(c);
  } else if (!typed.empty()) {
    Text(typed);
  }
}

void Session::Text(std::string_view utf8) {
  Woken();
  // Names are code page 1252; a character it has no byte for is not typed
  // at all rather than typed as something else.
  std::string text;
  if (!Utf8ToCp1252(std::string(utf8), text)) return;
  Bracket event(*this);
  for (char c : text) FormChar(c);
}

void Session::KeyboardLost() { held_.Forget(kKeyboard); }

void Session::GamepadPlugged(int pad) { gamepads_.Plugged(pad); }

void Session::GamepadUnplugged(int pad) {
  if (form_.Closed()) return;
  Bracket event(*this);
  gamepads_.Unplugged(pad);
}

void Session::GamepadPress(int pad, GamepadButton button, bool down) {
  if (form_.Closed()) return;
  Bracket event(*this);
  gamepads_.Button(pad, button, down, IsTitlePage(form_));
}

void Session::GamepadStick(int pad, int x) {
  if (form_.Closed()) return;
  Bracket event(*this);
  gamepads_.Stick(pad, x);
}

void Session::GamepadPoll(int pad, unsigned buttons, int stick_x) {
  if (form_.Closed()) return;
  Bracket event(*this);
  gamepads_.Poll(pad, buttons, stick_x, IsTitlePage(form_));
}

void Session::PointerMoved(TPoint p) {
  if (form_.Closed()) return;
  Woken();
  pointer_.MovedTo(p);
  AfterHandler();
}

void Session::PointerButton(int button, bool down) {
  if (form_.Closed()) return;
  Woken();
  {
    Bracket event(*this);
    if (down) {
      pointer_.ButtonDown(button);
    } else {
      pointer_.ButtonUp(button);
    }
  }
  AfterHandler();
}

void Session::PointerLeft() {
  if (form_.Closed()) return;
  Woken();
  pointer_.Left();
  AfterHandler();
}

void Session::FormKeyDown(std::uint16_t vk) {
  FormEvent([&](Recorder& r) { r.KeyDown(vk); }, [&] { form_.FormKeyDown(vk); });
}

void Session::FormKeyUp(std::uint16_t vk) {
  FormEvent([&](Recorder& r) { r.KeyUp(vk); }, [&] { form_.FormKeyUp(vk); });
}

void Session::FormChar(char c) {
  FormEvent([&](Recorder& r) { r.Char(c); }, [&] { form_.FormKeyPress(c); });
}

// One of the form's events: written down, run through the form's
// dispatch, shown.
void Session::FormEvent(const std::function<void(Recorder&)>& record, const std::function<void()>& handler) {
  if (form_.Closed()) return;
  Woken();
  if (recorder_) record(*recorder_);
  {
    Bracket bracket(*this);
    form_.Dispatch(handler);
  }
  AfterHandler();
}

void Session::Together(const std::function<void()>& fn) {
  Bracket event(*this);
  fn();
}

void Session::Replayed(const std::function<void()>& fn) {
  if (form_.Closed()) return;
  {
    Bracket handler(*this);
    fn();
  }
  AfterHandler();
}

void Session::Close() {
  if (form_.Closed()) return;
  if (setup_.closing) setup_.closing();
  if (recorder_) recorder_->Closing();
  form_.Close();
}

// What shows at the end of every handler: the kept games' look at the
// form, the labels under a pointer that may not have moved (a handler may
// have switched the page or hidden a label), the cursor, the title and the
// picture.
void Session::AfterHandler() {
  if (form_.Closed() || !started_) return;
  if (keeper_) keeper_->Observe(form_);
  const bool hand = pointer_.Update();
  if (hand != hand_) view_.HandCursor(hand_ = hand);
  if (std::string title = Title(); !title_told_ || title != title_) {
    title_told_ = true;
    title_ = std::move(title);
    view_.Title(title_);
  }
  Present();
  view_.Handled(form_);
}

void Session::Refreshed() {
  if (!started_) return;
  for (const TRect& r : picture_.Update(form_)) refreshed_.Add(r);
}

void Session::ShowRefreshed() {
  if (!started_ || refreshed_.Empty()) return;
  const std::vector<TRect> rects = refreshed_.Rects();
  refreshed_.Clear();
  view_.Picture(picture_.Picture(), rects);
}

void Session::Present() {
  Refreshed();
  ShowRefreshed();
}

std::string Session::Title() const { return WindowTitle(form_); }

}  // namespace qeb
