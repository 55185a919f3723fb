// The game in a web page: the form on the browser's platform, its timers on
// the page's animation frames, the page's events passed in by page.js.
#include <emscripten/emscripten.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form.h"
#include "app/virtual_keys.h"
#include "replay/kept_games.h"
#include "session/session.h"
#include "session/timers.h"
#include "session/window_title.h"
#include "frontends/browser/canvas_upload.h"
#include "frontends/browser/keymap.h"
#include "frontends/browser/score_import.h"
#include "frontends/browser/steering.h"
#include "frontends/browser/watch_page.h"
#include "frontends/browser/web_platform.h"
#include "render/cp1252.h"
#include "render/window.h"
#include "sound/wave_file.h"
#include "assets/embedded.h"

extern "C" {
// frontends/browser/library.js
void qeb_js_title(const char* text);
void qeb_js_cursor(int hand);
void qeb_js_shows(int title_page, int name_entry, int paused);
void qeb_js_watching(int on);
void qeb_js_wake(double ms);
void qeb_js_store(const char* name, const std::uint8_t* bytes, std::size_t size);
void qeb_js_store_delete(const char* name);
}

namespace qeb {
namespace {

// The kept games in the data folder, by the names the page's store gives
// them ("replays/" and the file's name). At the start they are the ones
// the page found stored.
std::vector<std::string> KeptGameNames() {
  const std::string folder = std::string(kWebDataFolder) + "/replays";
  std::vector<std::string> names;
  for (const std::string& path : KeptGames(folder)) names.push_back("replays" + path.substr(folder.size()));
  return names;
}

// What page.js tells of a finger on the canvas or on the strip below it.
enum TouchKind {
  kTouchDown = 0,       // the first finger touched
  kTouchMoved = 1,      // it moved
  kTouchLifted = 2,     // it was lifted after being held
  kTouchTapped = 3,     // it was lifted soon, where it touched: a tap
  kTouchTakenBack = 4,  // the browser took the touch for itself
  kTouchOtherTap = 5,   // a tap of another finger while the first is held
};

class Page : public SessionView {
 public:
  Page() : session_(platform_, *this, Setup()) {
    platform_.present = [this] { session_.Refreshed(); };
  }

  Session& session() { return session_; }

  void Start() { session_.Start(LoopClock::now()); }

  // One animation frame: the timers whose deadlines have come.
  void Frame() {
    if (session_.Closed()) return;
    const std::uint64_t ticks_before = session_.timer1_stats().Count();
    const auto start = LoopClock::now();
    session_.Advance(start);
    if (session_.timer1_stats().Count() != ticks_before) {
      const double ms = std::chrono::duration<double, std::milli>(LoopClock::now() - start).count();
      ++ticks_;
      tick_total_ms_ += ms;
      tick_worst_ms_ = std::max(tick_worst_ms_, ms);
      if (tick_ms_.size() < kTicksKept) tick_ms_.push_back(ms);
    }
  }

  bool Key(bool down, const char* code, const char* key, bool ctrl_or_meta) {
    const std::uint16_t vk = VirtualKeyForDom(code, key);
    if (vk == 0 || session_.Closed()) return false;
    // A key is known by its place, as the desktop knows it by its scancode.
    const auto place = static_cast<int>(std::hash<std::string_view>{}(code));
    session_.Key({kKeyboard, place}, vk, down, down ? TypedByDomKey(vk, key, ctrl_or_meta) : std::string_view{});
    return true;
  }

  // The page lost the keyboard (another window or tab has it).
  void KeyboardLost() { session_.KeyboardLost(); }

  // A gamepad's state as the page read it this frame: the GamepadButton bits
  // held and the left stick, -32767 to 32767.
  void Gamepad(int pad, unsigned buttons, int stick_x) { session_.GamepadPoll(pad, buttons, stick_x); }
  void GamepadGone(int pad) { session_.GamepadUnplugged(pad); }

  // kind: 0 moved, 1 button down, 2 button up, 3 left the canvas. x and y
  // in client pixels; button as the page numbers them (0 the left one).
  void Pointer(int kind, int x, int y, int button) {
    if (kind == 3) {
      session_.PointerLeft();
      return;
    }
    session_.PointerMoved({x, y});
    if (kind == 1 || kind == 2) session_.PointerButton(button + 1, kind == 1);
  }

  // A finger at client pixel (x, y). On the title page it is the mouse on
  // the labels: touching presses, lifting releases, so a tap on a label is
  // its click. On the game page it steers the paddle toward its x by the
  // arrows, and a tap is Space (the ball released, a pause ended). What a
  // finger does is settled when it touches, so the tap on START that
  // shows the game page is not also a Space there.
  void Touch(int kind, int x, int y) {
    if (session_.Closed()) return;
    session_.Together([&] { TouchEvent(kind, x, y); });
  }

  // A character typed into the page's name field, UTF-8: true when the
  // game took it into the name. It goes to the game as the desktop's typed
  // characters do, refused when code page 1252 has no byte for it.
  bool TypeInName(const char* utf8) {
    const TForm1& form = session_.form();
    std::string text;
    if (form.Closed() || !form.NameEntry || !Utf8ToCp1252(utf8, text) || text.size() != 1) return false;
    const std::size_t before = form.TypedName.size();
    session_.FormChar(text[0]);
    return form.TypedName.size() > before;
  }

  // 0 the name typed so far, 1 to 7 the names of the best players; UTF-8.
  std::string Text(int which) const {
    const TForm1& form = session_.form();
    if (which == 0) return Cp1252ToUtf8(form.TypedName);
    if (which >= 1 && which <= kScoreSlots) return Cp1252ToUtf8(form.ScoreNames[which]);
    return {};
  }

  void Close() { session_.Close(); }

  // The page was hidden or lost the focus: a game in play pauses as the
  // player's own Pause key pauses it, so that nobody comes back to a ball
  // lost while they were away. A game that stands still already is left
  // as it is.
  void Leave() {
    const TForm1& form = session_.form();
    if (form.Closed() || IsTitlePage(form) || form.NameEntry || form.Waiting || form.Board.Lives == 0) return;
    session_.Together([&] { Press(vkPause); });
  }

  // Only the rectangles that changed are converted and handed to the
  // canvas.
  void Picture(const Bitmap& picture, const std::vector<TRect>& changed) override { upload_.Upload(picture, changed); }
  void Title(const std::string& utf8) override { qeb_js_title(utf8.c_str()); }
  void HandCursor(bool hand) override { qeb_js_cursor(hand); }
  // The page shows its pause button with the game page (as Resume while
  // the player has paused) and its name field with the name box.
  void Handled(const TForm1& form) override {
    // A handler may have moved the next deadline (Enter on the title page
    // starts the ticks): the page sleeps until that one.
    qeb_js_wake(NextWakeMs());
    const int shows = (IsTitlePage(form) ? 1 : 0) | (form.NameEntry ? 2 : 0) | (PausedByPlayer(form) ? 4 : 0);
    if (shows == shows_) return;
    shows_ = shows;
    qeb_js_shows(shows & 1, (shows >> 1) & 1, shows >> 2);
  }

  // How long the page may sleep before a timer is due; -1 once closed.
  double NextWakeMs() const {
    if (session_.Closed()) return -1;
    const auto wake = session_.NextWake();
    return std::max(0.0, std::chrono::duration<double, std::milli>(wake - LoopClock::now()).count());
  }

  double TickStat(int which) const {
    switch (which) {
      case 0: return static_cast<double>(ticks_);
      case 1: return ticks_ ? tick_total_ms_ / static_cast<double>(ticks_) : 0;
      case 2: return tick_worst_ms_;
      case 3: return session_.timer1_stats().MeanIntervalMs();
      case 4: return Percentile(0.99);
      default: return 0;
    }
  }
  void ResetTickStats() {
    ticks_ = 0, tick_total_ms_ = 0, tick_worst_ms_ = 0;
    tick_ms_.clear();
  }

  // A few of the game's variables, for the browser tests and the figures.
  int Probe(int which) const {
    const TForm1& form_ = session_.form();
    switch (which) {
      case 0: return form_.Notebook1.PageIndex;
      case 1: return form_.NameEntry;
      case 2: return form_.Board.Lives;
      case 3: return form_.BallY;
      case 4: return form_.ScoreCount;
      case 5: return form_.SoundOn;
      case 6: return form_.AutoMove;
      case 7: return static_cast<int>(form_.Score);
      case 8: return form_.Board.Level;
      case 9: return form_.Closed();
      case 10: return form_.PaddleX;
      case 11: return form_.Paddle.Width;
      case 12: return form_.PaddleStep;
      case 13: return form_.PaddleMove;
      case 14: return form_.Waiting;
      case 15: return form_.BallHeld;
      case 16: return form_.BallX;
      default: return -1;
    }
  }

 private:
  static constexpr int kPrimaryButton = 1;  // as the session numbers them
  // Ticks whose times are kept for the percentile: a board's worth and more.
  static constexpr std::size_t kTicksKept = 20000;

  // Every run is written down in memory, and a game that earns a place
  // among the best players is kept in the data folder.
  SessionSetup Setup() {
    SessionSetup setup;
    setup.record = true;
    setup.data_folder = kWebDataFolder;
    setup.comment = "qeb-tolvan " QEB_VERSION " in a browser, recorded " + LocalTime("%Y-%m-%d %H:%M:%S");
    setup.kept_folder = std::string(kWebDataFolder) + "/replays";
    setup.failure = [this](const std::string& why) { platform_.ShowMessage(why); };
    setup.kept = [this] { StoreKeptGames(); };
    // The paddle moved: a held finger may now be reached, or the arrow
    // toward it may need pressing again.
    setup.after_tick = [this] { Steer(); };
    return setup;
  }

  // The kept games last in the page's IndexedDB as the score file does,
  // under "replays/" and their names: the new ones are stored, the ones
  // the best have pushed out are deleted.
  void StoreKeptGames() {
    std::vector<std::string> now = KeptGameNames();
    for (const std::string& name : now) {
      if (std::find(stored_.begin(), stored_.end(), name) != stored_.end()) continue;
      const std::string path = std::string(kWebDataFolder) + "/" + name;
      const FileRead file = platform_.files().Read(path, FileAccess::Read, SIZE_MAX);
      if (file.result == FileRead::Result::Read) qeb_js_store(name.c_str(), file.bytes.data(), file.bytes.size());
    }
    for (const std::string& name : stored_) {
      if (std::find(now.begin(), now.end(), name) == now.end()) qeb_js_store_delete(name.c_str());
    }
    stored_ = std::move(now);
  }

  void TouchEvent(int kind, int x, int y) {
    const TForm1& form = session_.form();
    if (kind == kTouchOtherTap) {
      if (!IsTitlePage(form)) Press(vkSpace);
      return;
    }
    if (kind == kTouchDown) touch_on_labels_ = IsTitlePage(form);
    const bool lifted = kind == kTouchLifted || kind == kTouchTapped || kind == kTouchTakenBack;
    if (touch_on_labels_) {
      if (kind == kTouchTakenBack) {
        session_.PointerLeft();  // a release off the labels clicks nothing
      } else {
        session_.PointerMoved({x, y});
      }
      if (kind == kTouchDown) session_.PointerButton(kPrimaryButton, true);
      if (lifted) {
        session_.PointerButton(kPrimaryButton, false);
        session_.PointerLeft();  // no hover is left behind under a lifted finger
      }
    } else {
      finger_ = lifted ? std::nullopt : std::optional<int>(x);
      Steer();
      if (kind == kTouchTapped) Press(vkSpace);
    }
  }

  // The time that this share of the kept ticks took at most. A tick the
  // browser's thread lost the processor in shows in the worst, not here.
  double Percentile(double share) const {
    if (tick_ms_.empty()) return 0;
    std::vector<double> sorted = tick_ms_;
    const auto k = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
    return sorted[k];
  }

  // A key pressed and released, as a touch control presses it.
  void Press(std::uint16_t vk) {
    session_.FormKeyDown(vk);
    session_.FormKeyUp(vk);
  }

  // The arrows toward the steering finger. Only the game page outside the
  // name box steers; elsewhere a held arrow is let go.
  void Steer() {
    const TForm1& form = session_.form();
    if (form.Closed()) return;
    const bool steers = !IsTitlePage(form) && !form.NameEntry;
    const PaddleSteering::Keys keys = steering_.Toward(
        steers ? finger_ : std::nullopt, {form.PaddleX, form.Paddle.Width, form.PaddleStep, form.PaddleMove});
    if (keys.up) session_.FormKeyUp(keys.up);
    if (keys.down) session_.FormKeyDown(keys.down);
  }

  WebPlatform platform_;
  Session session_;
  CanvasUpload upload_;
  // The kept games the page's store holds, as it names them.
  std::vector<std::string> stored_ = KeptGameNames();
  int shows_ = -1;  // not told yet
  PaddleSteering steering_;
  std::optional<int> finger_;
  bool touch_on_labels_ = false;
  long ticks_ = 0;
  double tick_total_ms_ = 0, tick_worst_ms_ = 0;
  std::vector<double> tick_ms_;
};

Page* g_page = nullptr;
// A recording being watched, in the page game's place.
WatchPage* g_watch = nullptr;
std::string g_import_text;

}  // namespace
}  // namespace qeb

extern "C" {

EMSCRIPTEN_KEEPALIVE void qeb_web_frame() {
  if (qeb::g_watch) qeb::g_watch->Frame();
  if (qeb::g_page) qeb::g_page->Frame();
}

EMSCRIPTEN_KEEPALIVE double qeb_web_next_wake_ms() {
  // A watching keeps its own pace and catches up a slice at a time, so it
  // is woken as often as a screen shows frames.
  if (qeb::g_watch) return 1000.0 / 60;
  return qeb::g_page ? qeb::g_page->NextWakeMs() : -1;
}

EMSCRIPTEN_KEEPALIVE int qeb_web_key(int down, const char* code, const char* key, int ctrl_or_meta) {
  if (qeb::g_watch) {
    // The page ends the watching when this handler has returned.
    if (qeb::g_watch->Key(down != 0, code)) qeb_js_watching(0);
    return 1;
  }
  return qeb::g_page && qeb::g_page->Key(down != 0, code, key, ctrl_or_meta != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qeb_web_keyboard_lost() {
  if (qeb::g_page) qeb::g_page->KeyboardLost();
}

EMSCRIPTEN_KEEPALIVE void qeb_web_gamepad(int pad, unsigned buttons, int stick_x) {
  if (qeb::g_page) qeb::g_page->Gamepad(pad, buttons, stick_x);
}

EMSCRIPTEN_KEEPALIVE void qeb_web_gamepad_gone(int pad) {
  if (qeb::g_page) qeb::g_page->GamepadGone(pad);
}

EMSCRIPTEN_KEEPALIVE void qeb_web_pointer(int kind, int x, int y, int button) {
  if (qeb::g_page) qeb::g_page->Pointer(kind, x, y, button);
}

EMSCRIPTEN_KEEPALIVE void qeb_web_touch(int kind, int x, int y) {
  if (qeb::g_page) qeb::g_page->Touch(kind, x, y);
}

EMSCRIPTEN_KEEPALIVE int qeb_web_type_in_name(const char* utf8) {
  return qeb::g_page && qeb::g_page->TypeInName(utf8) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* qeb_web_text(int which) {
  static std::string text;
  text = qeb::g_page ? qeb::g_page->Text(which) : std::string();
  return text.c_str();
}

// The page goes away: the window closes as on the desktop, saving the best
// players and the settings.
EMSCRIPTEN_KEEPALIVE void qeb_web_close() {
  if (qeb::g_page) qeb::g_page->Close();
}

EMSCRIPTEN_KEEPALIVE void qeb_web_leave() {
  if (qeb::g_watch) qeb::g_watch->Leave();
  if (qeb::g_page) qeb::g_page->Leave();
}

// An imported table judged as the game reads one: 1 when it may replace the
// stored one. qeb_web_import_text then tells what it holds, or what is
// wrong with it. size is the whole file's, which may pass what a
// std::size_t of wasm holds.
EMSCRIPTEN_KEEPALIVE int qeb_web_judge_import(const std::uint8_t* bytes, std::size_t length, double size) {
  const qeb::ImportVerdict verdict =
      qeb::JudgeScoreImport({bytes, length}, size >= static_cast<double>(SIZE_MAX) ? SIZE_MAX : static_cast<std::size_t>(size));
  qeb::g_import_text = verdict.text;
  return verdict.accepted ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* qeb_web_import_text() { return qeb::g_import_text.c_str(); }

// The game once more, on the files as they are now (an imported table, the
// end of a watching): the page's window closed, as on the way out, and a
// new one made.
EMSCRIPTEN_KEEPALIVE void qeb_web_start_again() {
  delete qeb::g_watch;
  qeb::g_watch = nullptr;
  if (qeb::g_page) qeb::g_page->Close();
  delete qeb::g_page;
  qeb::g_page = new qeb::Page();
  if (!qeb::g_page->session().Closed()) qeb::g_page->Start();
}

// A recording to watch, its whole text: 1 when the watching began (the
// page's game closed, as on the way out), 0 when the recording cannot be
// watched, and qeb_web_import_text says why.
EMSCRIPTEN_KEEPALIVE int qeb_web_watch(const char* text, std::size_t length) {
  qeb::replay::Script script = qeb::replay::ParseScript({text, length});
  if (!script.errors.empty()) {
    const qeb::replay::ParseError& e = script.errors.front();
    qeb::g_import_text = "line " + std::to_string(e.line) + ": " + e.reason;
    return 0;
  }
  if (qeb::g_page) qeb::g_page->Close();
  delete qeb::g_page;
  qeb::g_page = nullptr;
  delete qeb::g_watch;
  qeb::g_watch = new qeb::WatchPage(std::move(script));
  qeb_js_watching(1);
  std::string error;
  if (!qeb::g_watch->Start(error)) {
    qeb::g_import_text = error;
    qeb_js_watching(0);
    return 0;
  }
  return 1;
}

// The watched window's state, as the replay driver's state line, or "".
EMSCRIPTEN_KEEPALIVE const char* qeb_web_watch_state() {
  static std::string state;
  state = qeb::g_watch ? qeb::g_watch->State() : std::string();
  return state.c_str();
}

EMSCRIPTEN_KEEPALIVE double qeb_web_tick_stat(int which) { return qeb::g_page ? qeb::g_page->TickStat(which) : 0; }
EMSCRIPTEN_KEEPALIVE int qeb_web_probe(int which) { return qeb::g_page ? qeb::g_page->Probe(which) : -1; }
EMSCRIPTEN_KEEPALIVE void qeb_web_reset_tick_stats() {
  if (qeb::g_page) qeb::g_page->ResetTickStats();
}

// The clip's MPEG data, for the page to decode before the game starts.
EMSCRIPTEN_KEEPALIVE const unsigned char* qeb_web_clip_data() {
  return qeb::ParseWaveClip(qeb::assets::clip()).Data.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t qeb_web_clip_size() { return qeb::ParseWaveClip(qeb::assets::clip()).Data.size(); }

}  // extern "C"

int main() {
  // The page is made once and lives as long as the page does.
  qeb::g_page = new qeb::Page();
  if (!qeb::g_page->session().Closed()) qeb::g_page->Start();
  return 0;
}
