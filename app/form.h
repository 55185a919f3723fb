#pragma once
// The main window: its components, its event handlers and the procedures of
// the game. Each procedure is defined in the file of its subsystem:
//   app/form.cpp            start-up, shutdown, event dispatch
//   app/keyboard.cpp        FormKeyDown, FormKeyUp
//   game/level_start.cpp    ZZasClick, StartLevel, SetPaddleSize
//   game/tick.cpp           Timer1Timer
//   game/completion.cpp     CheckLevelCleared, EnterBossRound, ShowTheEnd
//   game/lives.cpp          LoseLife, Timer2Timer
//   render/blits.cpp        the four copy procedures
//   render/playfield.cpp    DrawBricks, DrawMovingObjects
//   render/status_panel.cpp DrawPanelBackground, DrawLevelMarkers, DrawStatusPanel
//   render/title_page.cpp   DrawTitleBackground, DrawInfoBox, DrawHelp, label events
//   render/window.cpp       the client area as composed for the screen (free functions)
//   scores/score_form.cpp   LoadScores, SaveScores
//   scores/begin_name_entry.cpp BeginNameEntry
//   scores/name_entry.cpp   FormKeyPress, InsertScore
//   sound/play_sound.cpp    PlaySound
#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "app/components.h"
#include "app/errors.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "render/atlas_layout.h"
#include "render/canvas.h"
#include "sound/media_player.h"

namespace qeb {

constexpr int kPadWidth = 224, kPadHeight = 209;
constexpr int kIndWidth = 224, kIndHeight = 50;
constexpr int kZzasWidth = 224, kZzasHeight = 259;
constexpr int kClientWidth = 224, kClientHeight = 259;

class TForm1 : public GameState {
 public:
  // Creates the window's components and runs FormCreate. RandomBelow
  // starts from seed; the game always starts from 0, and a run that plays
  // another one again starts from that one's seed.
  explicit TForm1(Platform& platform, std::uint32_t seed = TRandom{}.Seed);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // ---- components -------------------------------------------------------
  std::string Caption;  // the window caption
  TNotebook Notebook1;
  TImage Pad{kPadWidth, kPadHeight};
  TImage Ind{kIndWidth, kIndHeight};
  TImage Zzas{kZzasWidth, kZzasHeight};
  TImage Pic{kAtlasWidth, kAtlasHeight};
  TImage PBoss{kBossStripWidth, kBossStripHeight};
  TMediaPlayer MMP;
  TLabel Label1;
  TLabel Label2;
  TSensorLabel SensorLabel1, SensorLabel2, SensorLabel3, SensorLabel4;
  std::uint32_t StoredWord = 0;

  // ---- events -------------------------------------------------------------
  // Runs one event handler the way the window's toolkit did: a failed file
  // or device operation inside it is reported in a message box with the
  // system's text, and the rest of that handler is skipped.
  template <class Handler>
  void Dispatch(Handler&& handler) {
    if (closed_) return;
    try {
      handler();
    } catch (const std::exception& e) {
      platform_.ShowMessage(e.what());
    }
  }

  void FormCreate();
  void FormClose();
  // Closes the window: FormClose runs once, and the program then ends.
  void Close();
  bool Closed() const { return closed_; }

  void FormKeyDown(std::uint16_t Key);
  void FormKeyUp(std::uint16_t Key);
  void FormKeyPress(char Key);
  void Timer1Timer();
  void Timer2Timer();
  // True while a call of Timer2Timer would change nothing at all.
  bool Timer2WouldIdle() const;
  void SensorLabel1Click();
  void SensorLabel2MouseDown();
  void SensorLabel3Click();
  void SensorLabel4Click();

  // ---- game rules ---------------------------------------------------------
  void ZZasClick();
  void StartLevel();
  void SetPaddleSize(std::uint8_t size);
  void CheckLevelCleared();
  void EnterBossRound();
  void ShowTheEnd();
  void LoseLife();

  // ---- drawing ------------------------------------------------------------
  // Each copies rectangle Src of the atlas (of the boss strip for
  // BlitBossToPad) at the same size, its top-left corner to Dest.
  void BlitToPad(TRect Src, TPoint Dest);
  void BlitBossToPad(TRect Src, TPoint Dest);
  void BlitToPanel(TRect Src, TPoint Dest);
  void BlitToTitle(TRect Src, TPoint Dest);
  void DrawBricks();
  void DrawMovingObjects();
  void DrawPanelBackground();
  void DrawLevelMarkers();
  void DrawStatusPanel();
  void DrawTitleBackground();
  void DrawInfoBox();
  void DrawHelp();

  // ---- best players -------------------------------------------------------
  void LoadScores();
  void SaveScores();
  bool BeginNameEntry();
  void InsertScore();

  // ---- sound --------------------------------------------------------------
  void PlaySound(std::uint8_t n);

  // ---- this game's own, beside the original's procedures -----------------
  // What the port needs that the original game had no procedure or
  // variable for: the loop's idle sleep, one place for a rule the original
  // repeats, and what a score file that could not be used leaves behind.

  // True while a call of Timer1Timer would change nothing at all.
  bool Timer1WouldIdle() const;
  // ShowScores with the caption of SensorLabel2 and the address labels.
  void ApplyLabelRule();
  // Why a score file that is stored could not be read at start-up (the
  // system's text); empty otherwise. The saves then leave that file alone.
  std::string ScoreFileUnread;
  // Set when the stored score file was reported damaged: its bytes are kept
  // aside before the next save replaces it.
  bool ScoreFileDamaged = false;

  // The services the form asks of its operating system.
  Platform& platform() { return platform_; }

 private:
  // Where the paddle runs, and its clearing each frame (render/playfield.cpp).
  TRect PaddleStrip() const;
  TRect PaddlePlace() const;
  void ClearPaddleStrip();
  void DrawPaddle();
  // The bricks' part of the Pad, and what is known to show in it.
  TRect BrickArea() const;
  void ForgetTouchedBricks();

  Platform& platform_;
  bool closed_ = false;
  // The colours of the last full clear of the paddle strip, once there was one.
  bool strip_cleared_ = false;
  TColor strip_pen_ = 0, strip_brush_ = 0;
  // Where the paddle was drawn last, with which sprite, and whether that
  // place still shows it untouched.
  TRect paddle_place_;
  int paddle_sprite_x_ = -1;
  bool paddle_shown_ = false;
  // The code whose picture each cell's place on the Pad shows, as it was
  // drawn there and untouched since; kUnknownBrick where that is not known.
  static constexpr int kUnknownBrick = -1;
  std::array<int, kCells> bricks_shown_;
};

// Whether the form shows its title page (Zzas and the labels) rather than
// the game, for whoever looks at the form from outside it.
inline bool IsTitlePage(const TForm1& form) { return form.Notebook1.PageIndex == kTitlePage; }

}  // namespace qeb
