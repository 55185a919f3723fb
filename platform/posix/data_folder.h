#pragma once
// The folder that stands for the Windows directory on Linux: the game's own
// folder under the user's data home, private to the user and held by one
// running copy of the game at a time.
#include <string>

namespace qeb {

// A base folder of the desktop's rules: xdg when it is an absolute path
// (a relative one is to be ignored), else home followed by fallback
// ("/.local/share", "/.config"); trailing slashes dropped, the root as "".
// Either argument may be null.
std::string XdgBaseFor(const char* xdg, const char* home, const char* fallback);

// HOME, or the password database's home folder when HOME is unset or empty;
// null when neither knows one.
const char* HomeDirectory();

// $XDG_DATA_HOME/qeb-tolvan, or HOME/.local/share/qeb-tolvan when
// XDG_DATA_HOME is unset, empty or not an absolute path (the base directory
// rules say a relative one is to be ignored). Either argument may be null.
std::string DataFolderPathFor(const char* xdg_data_home, const char* home);

// The same from this process's environment (HOME falls back to the
// password database).
std::string DataFolderPath();

// Creates path and every missing folder above it with mode 0700. Folders
// that already exist keep their mode. False when a folder could not be
// made, with why set (the system's text, after the folder's name when it
// was one above path that failed) and errno.
bool MakePrivateDirs(const std::string& path, std::string& why);

// The lock file in the data folder that a running copy holds.
inline constexpr const char* kLockFileName = "qeb-tolvan.lock";

// A copy of the game's hold on its data folder. Made, the folder (with
// parents, 0700) is there and is a real folder of the user's, or the hold
// says why not; with lock, the copy also holds the folder's lock file for
// as long as the object lives (the kernel lets go of it if the process
// dies), and nothing is written when another copy holds it.
class DataFolder {
 public:
  enum class State {
    Ready,     // the game's files may be kept in it
    Busy,      // another running copy holds it; nothing was written
    Unusable,  // not a folder the game may use; error says why
  };

  DataFolder(std::string path, bool lock);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  State state() const { return state_; }
  const std::string& path() const { return path_; }
  // The message for Busy and Unusable.
  const std::string& error() const { return error_; }

 private:
  void Lock(int folder);
  void Refuse(const std::string& why);

  std::string path_;
  State state_ = State::Ready;
  std::string error_;
  int lock_ = -1;
};

}  // namespace qeb
