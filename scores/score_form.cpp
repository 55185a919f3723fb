#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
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

// Closes the descriptor on every path out.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result: a delayed write error shows here.
  int CloseNow() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

// Runs its action on every path out of a scope, exceptions included.
template <class Action>
class Finally {
 public:
  explicit Finally(Action action) : action_(std::move(action)) {}
  ~Finally() { action_(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  Action action_;
};

}  // namespace

void TForm1::LoadScores() {
  const std::string path = ScoreFilePath(WinDir);

  // The file is opened for reading and writing, as it will be replaced at
  // shutdown; one that cannot be opened so, for whatever reason, counts as
  // no file. A symbolic link is never followed: the name is only ever ours.
  // Nor is anything but a plain file read (a pipe or a device planted under
  // the name would stall or flood the start-up), and opening does not wait.
  FileHandle file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    // A plain file that is there but may not be opened so (read-only, or
    // not ours) still holds somebody's best players. The game starts as
    // without a file, but no save may replace that one: renaming over it
    // would succeed where writing into it does not.
    const int err = errno;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISREG(link.st_mode)) ScoreFileUnread = err;
  }
  struct stat st {};
  if (file.get() >= 0 && (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))) file.CloseNow();
  if (file.get() < 0) {
    SoundOn = true;
    ShowScores = false;
    ApplyLabelRule();
    StoredWord = 0;
  } else {
    ShowScores = true;
    ApplyLabelRule();

    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[4096];
    while (bytes.size() < kReadLimit) {
      const ssize_t got = ::read(file.get(), buf, sizeof buf);
      if (got < 0) {
        if (errno == EINTR) continue;
        // The rest of start-up is skipped, and the table stays empty; the
        // stored one must then survive the shutdown's save.
        ScoreFileUnread = errno;
        throw EInOutError("Cannot read " + path + ": " + SystemErrorText(errno));
      }
      if (got == 0) break;
      bytes.insert(bytes.end(), buf, buf + got);
    }
    file.CloseNow();

    ScoreFileData data = TableOf(*this);
    const ScoreFileStatus status = DecodeScoreFile(bytes, data);
    ScoreCount = data.Count;
    ScoreValues = data.Values;
    ScoreLevels = data.Levels;
    ScoreNames = data.Names;
    SoundOn = data.SoundOn;
    AutoMove = data.AutoMove;
    StoredWord = data.StoredWord;

    if (status != ScoreFileStatus::Valid) {
      // The window closes without being shown. Its shutdown writes back
      // what was just read, with a checksum that fits it again.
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
  const std::string path = ScoreFilePath(WinDir);

  // What is in memory did not come from the stored file, which could not be
  // read: writing it would put an empty or partial table in place of the
  // stored best players. Refused before anything is drawn or created, as a
  // file that cannot be created for writing is.
  if (ScoreFileUnread != 0) {
    throw EInOutError("Cannot write " + path + ", which could not be read: " +
                      SystemErrorText(ScoreFileUnread));
  }

  // The file is replaced by renaming a new one over it, and a rename goes
  // through where writing into the file itself would not: over a folder of
  // that name, or over a plain file that is read-only or not ours. Those
  // saves fail here, as a file that cannot be created for writing does,
  // before anything is drawn.
  struct stat there {};
  if (::lstat(path.c_str(), &there) == 0) {
    if (S_ISDIR(there.st_mode)) throw EInOutError("Cannot write " + path + ": " + SystemErrorText(EISDIR));
    if (S_ISREG(there.st_mode)) {
      const FileHandle old(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (old.get() < 0) throw EInOutError("Cannot write " + path + ": " + SystemErrorText(errno));
    }
  }

  // The table is never written over in place: the bytes go to a new file
  // in the same folder, made by us alone (exclusive creation, owner-only,
  // never through a link), are flushed to the disk and then renamed over
  // the old file in one step. A save that fails at any point leaves the
  // stored best players as they were and takes its half-written file away.
  std::string temp = path + ".XXXXXX";
  FileHandle file(::mkostemp(temp.data(), O_CLOEXEC));
  if (file.get() < 0) {
    throw EInOutError("Cannot write " + path + ": " + SystemErrorText(errno));
  }
  bool renamed = false;
  const Finally drop_temp([&] {
    if (!renamed) ::unlink(temp.c_str());
  });
  auto fail = [&](int err) { return EInOutError("Cannot write " + path + ": " + SystemErrorText(err)); };

  ScoreHeader header;
  for (auto& b : header) b = static_cast<std::uint8_t>(RandomBelow(250));
  const std::vector<std::uint8_t> bytes = EncodeScoreFile(TableOf(*this), header);

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw fail(errno);
    }
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(file.get()) != 0) throw fail(errno);
  if (file.CloseNow() != 0) throw fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) throw fail(errno);
  renamed = true;

  // The rename itself reaches the disk with the folder's next flush; ask
  // for it now, but a folder that cannot be flushed does not undo a save
  // that has already replaced the file.
  FileHandle folder(::open(WinDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace qeb
