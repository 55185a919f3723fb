#include <memory>
#include <string>
#include <vector>

#include "app/form.h"
#include "scores/score_file.h"

namespace qeb {
namespace {

static_assert(kScoreFileSlots == kScoreSlots);

constexpr std::size_t kReadLimit = kScoreFileReadLimit;

std::string ScoreFilePath(const std::string& win_dir) { return win_dir + "/" + kScoreFileName; }

ScoreFileData TableOf(const TForm1& f) {
  ScoreFileData d;
  d.Count = f.ScoreCount;
  d.Values = f.ScoreValues;
  d.Levels = f.ScoreLevels;
  d.Names = f.ScoreNames;
  d.SoundOn = f.SoundOn;
  d.AutoMove = f.AutoMove;
  d.StoredWord = f.StoredWord;
  return d;
}

// The most damaged tables kept beside the score file.
constexpr int kDamagedCopies = 10;

// A table reported damaged may still hold what a player would want back,
// so its exact bytes are kept before a save replaces it: as
// qtolv_e.dat.damaged, or .damaged.1 to .damaged.9 when earlier ones are
// kept already, never over one of them. With all ten there the save is
// refused rather than lose the eleventh.
void KeepDamagedTable(Files& files, const std::string& path) {
  for (int n = 0; n < kDamagedCopies; ++n) {
    const std::string copy = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
    std::string error;
    switch (files.CopyToNew(path, copy, error)) {
      case FileCopy::Done:
        return;
      case FileCopy::Exists:
        continue;
      case FileCopy::Failed:
        throw EInOutError("Cannot write " + path + ": its damaged table cannot be kept as " + copy + ": " + error);
    }
  }
  throw EInOutError("Cannot write " + path + ": its damaged table cannot be kept, " +
                    std::to_string(kDamagedCopies) + " are kept beside it already (" + path + ".damaged to .damaged." +
                    std::to_string(kDamagedCopies - 1) + ")");
}

}  // namespace

void TForm1::LoadScores() {
  const std::string path = ScoreFilePath(WinDir);

  // A save that was cut short by a kill left its new file behind; this copy
  // owns the folder now, so no save of another one is under way.
  if (!WinDir.empty()) platform().files().RemoveLeftovers(path);

  // The file is opened for reading and writing, as it will be replaced at
  // shutdown; one that cannot be opened so, for whatever reason, counts as
  // no file. So does every file without a folder to keep it in.
  FileRead file;
  if (!WinDir.empty()) file = platform().files().Read(path, FileAccess::ReadWrite, kReadLimit);
  // But a plain file that is there and may not be opened so (read-only, or
  // not ours) still holds somebody's best players. The game starts as
  // without a file, and no save may replace that one.
  if (file.result == FileRead::Result::Refused) ScoreFileUnread = file.error;
  if (file.result == FileRead::Result::Absent || file.result == FileRead::Result::Refused) {
    SoundOn = true;
    ShowScores = false;
    ApplyLabelRule();
    StoredWord = 0;
  } else {
    ShowScores = true;
    ApplyLabelRule();
    if (file.result == FileRead::Result::Failed) {
      // The rest of start-up is skipped, and the table stays empty; the
      // stored one must then survive the shutdown's save.
      ScoreFileUnread = file.error;
      throw EInOutError("Cannot read " + path + ": " + file.error);
    }

    ScoreFileData data = TableOf(*this);
    const ScoreFileStatus status = DecodeScoreFile(file.bytes, data);
    ScoreCount = data.Count;
    ScoreValues = data.Values;
    ScoreLevels = data.Levels;
    ScoreNames = data.Names;
    SoundOn = data.SoundOn;
    AutoMove = data.AutoMove;
    StoredWord = data.StoredWord;

    if (status != ScoreFileStatus::Valid) {
      // The window closes without being shown. Its shutdown writes back
      // what was just read, with a checksum that fits it again, after
      // putting the damaged file's own bytes aside.
      ScoreFileDamaged = true;
      platform().ShowMessage("File Error!");
      Close();
      return;
    }
  }

  if (ScoreCount == 0) {
    ShowScores = false;
    ApplyLabelRule();
  }
  Caption = "QEB-Tolvan 1.41";
  DrawInfoBox();
}

void TForm1::SaveScores() {
  // Nowhere to keep them: start-up has said so once, and that is enough.
  if (WinDir.empty()) return;
  const std::string path = ScoreFilePath(WinDir);

  // What is in memory did not come from the stored file, which could not be
  // read: writing it would put an empty or partial table in place of the
  // stored best players. Refused before anything is drawn or created, as a
  // file that cannot be created for writing is.
  if (!ScoreFileUnread.empty()) {
    throw EInOutError("Cannot write " + path + ", which could not be read: " + ScoreFileUnread);
  }

  if (ScoreFileDamaged) {
    KeepDamagedTable(platform().files(), path);
    ScoreFileDamaged = false;
  }

  // The table is never written over in place: a new file takes the old
  // one's place in one step, so a save that fails at any point leaves the
  // stored best players as they were. One that cannot even begin fails
  // before the header's draws.
  std::string error;
  const std::unique_ptr<FileReplacement> file = platform().files().BeginReplace(path, error);
  if (!file) throw EInOutError("Cannot write " + path + ": " + error);

  ScoreHeader header;
  for (auto& b : header) b = static_cast<std::uint8_t>(RandomBelow(250));
  const std::vector<std::uint8_t> bytes = EncodeScoreFile(TableOf(*this), header);
  if (!file->Commit(bytes, error)) throw EInOutError("Cannot write " + path + ": " + error);
}

}  // namespace qeb
