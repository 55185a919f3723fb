#include "app/form.h"

#include <cstring>

#include "render/images.h"
#include "sound/out_data.h"

namespace qeb {

std::string SystemErrorText(int err) { return std::strerror(err); }

TForm1::TForm1(Platform& platform, std::uint32_t seed) : MMP(platform), platform_(platform) {
  Random.Seed = seed;
  Pic.Picture = LoadAtlas();
  PBoss.Picture = LoadBossStrip();
  Pad.OnRefresh = [this] { platform_.PresentNow(); };
  // The drawing of the paddle's strip and of the bricks mends only what was
  // touched since (render/playfield.cpp): watches 0 and 1 of the Pad.
  Pad.Picture.Watch(PaddleStrip());
  Pad.Picture.Watch(BrickArea());
  bricks_shown_.fill(kUnknownBrick);

  Label1 = {112, 208, "---", false};
  Label2 = {120, 276, "Label2", true};

  const TColor navy = 0x000080, red = 0xFF0000, blue = 0x0000FF, cyan = 0x80FFFF;
  SensorLabel1 = {.Left = 51, .Top = 229, .Caption = "START", .Color = navy, .Bold = true,
                  .OnColor = red, .OnBold = true};
  SensorLabel2 = {.Left = 126, .Top = 229, .Width = 43, .AutoSize = false, .Centered = true,
                  .Caption = "SCORE", .Color = navy, .Bold = true, .OnColor = red, .OnBold = true};
  SensorLabel3 = {.Left = 12, .Top = 176, .Caption = QEB_WEB_ADDRESS, .Color = blue,
                  .OnColor = cyan};
  SensorLabel4 = {.Left = 114, .Top = 176, .Caption = QEB_MAIL_ADDRESS, .Color = blue,
                  .OnColor = cyan};

  Dispatch([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  // The text of the three drawing surfaces is bold.
  Pad.Canvas.Font.Bold = true;
  Ind.Canvas.Font = Pad.Canvas.Font;
  Zzas.Canvas.Font = Pad.Canvas.Font;

  // Without a folder of its own (the platform has said why) the game keeps
  // no files: no sound, no best players from an earlier run.
  WinDir = platform_.WindowsDirectory();
  if (!WinDir.empty()) SoundFile = WinDir + "/Temp/z$snd_tmp.wav";

  Notebook1.PageIndex = kTitlePage;
  DrawTitleBackground();

  // Without its sound the game still plays; what must not happen is that a
  // failed sound start skips reading the score file, since the next
  // shutdown would then write an empty table over the stored best players.
  // So the failure is reported once and start-up goes on.
  if (!SoundFile.empty()) {
    try {
      WriteSoundFile(platform_.files(), SoundFile);
    } catch (const std::exception& e) {
      // Nothing of ours is under that name then, and whatever is there
      // stays: the shutdown has no file to delete.
      SoundFile.clear();
      platform_.ShowMessage(e.what());
    }
  }
  if (!SoundFile.empty()) {
    try {
      MMP.FileName = SoundFile;
      MMP.Open();
    } catch (const std::exception& e) {
      platform_.ShowMessage(e.what());
    }
  }

  DrawPanelBackground();
  LoadScores();
}

void TForm1::FormClose() {
  // Each step is reported on its own and the window closes all the same: a
  // data folder that cannot be written must not keep the player from
  // quitting, and the sound file is still cleaned up after a failed save.
  Dispatch([this] { SaveScores(); });
  Dispatch([this] { MMP.Close(); });
  Dispatch([this] {
    // No file to delete is no failure: the start-up that could not write it
    // (no Temp folder, or something else in its place) has already said so.
    std::string error;
    if (!SoundFile.empty() && !platform_.files().Delete(SoundFile, error)) {
      throw EInOutError("Cannot delete " + SoundFile + ": " + error);
    }
  });
}

void TForm1::Close() {
  if (closed_) return;
  FormClose();
  closed_ = true;
  platform_.FormClosed();
}

void TForm1::SensorLabel1Click() { ZZasClick(); }

}  // namespace qeb
