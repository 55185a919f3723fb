#pragma once
// The files the game keeps in its data folder, as a platform stores them.
// A path is the platform's Windows directory with a name under it. A step
// that fails says so with the system's text for the error; the form words
// the message around it, so every platform reports in the same words.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qeb {

// What reading a whole file found.
struct FileRead {
  enum class Result {
    Read,     // bytes holds the file, or as much of it as was asked for
    Absent,   // no plain file by that name: nothing, a folder, a pipe, a
              // device, or a link to anything but a plain file
    Refused,  // a plain file is there, but it may not be opened as asked
    Failed,   // it was opened, and reading it failed
  };
  Result result = Result::Absent;
  std::vector<std::uint8_t> bytes;
  std::string error;  // why, unless Read
};

enum class FileAccess { Read, ReadWrite };

// Which step of writing a file failed.
enum class FileStep { None, Create, Write, Close };

// How copying a file to a new name went.
enum class FileCopy { Done, Exists, Failed };

// A new version of a file, written beside it and put in its place at once.
class FileReplacement {
 public:
  // One that was not committed is taken away; the old file stays as it was.
  virtual ~FileReplacement() = default;
  // Writes bytes as the whole new file, makes them durable and puts the new
  // file in the old one's place. False, with error set, when a step fails:
  // the old file is then unchanged.
  virtual bool Commit(std::span<const std::uint8_t> bytes, std::string& error) = 0;
};

class Files {
 public:
  virtual ~Files() = default;

  // The whole of a plain file, up to limit bytes; a symbolic link to a plain
  // file is read through. Never waits, and opens nothing but a plain file.
  // ReadWrite opens the file as one that is to be written again, and is
  // Refused where that is not allowed.
  virtual FileRead Read(const std::string& path, FileAccess access, std::size_t limit) = 0;

  // Starts replacing path. Fails, with nullptr and error set, wherever
  // writing into the file itself would fail (a folder of that name, a file
  // that is read-only or not ours) and where path is a symbolic link to
  // anything but a plain file, before anything is written. A link to a
  // plain file stays: the file it points to is replaced, in its own folder.
  virtual std::unique_ptr<FileReplacement> BeginReplace(const std::string& path, std::string& error) = 0;

  // Removes what replacements of path left behind when the program was
  // killed in the middle of one. Only the copy of the game that owns the
  // folder may do this, at its start.
  virtual void RemoveLeftovers(const std::string& path) = 0;

  // Writes bytes as a new file of the program's own, private to the user,
  // in one piece. A plain file left under the name is removed first; any
  // other thing there stays and the step fails. FileStep::None when done;
  // otherwise the step that failed, with error set, and no file of ours is
  // left under the name.
  virtual FileStep WriteFile(const std::string& path, std::span<const std::uint8_t> bytes,
                             std::string& error) = 0;

  // Copies the plain file from, byte for byte, to the new file to. Exists,
  // and nothing written, when something is there already.
  virtual FileCopy CopyToNew(const std::string& from, const std::string& to, std::string& error) = 0;

  // Deletes the file. Nothing there to delete is no failure, nor is a
  // folder on the way that is not the game's own to look into.
  virtual bool Delete(const std::string& path, std::string& error) = 0;
};

}  // namespace qeb
