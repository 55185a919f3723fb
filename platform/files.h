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
    Absent,   // no plain file of that name: nothing, a folder, a pipe, a link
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

  // The whole of a plain file, up to limit bytes. Never waits: something
  // other than a plain file under the name is Absent. ReadWrite opens the
  // file as one that is to be written again, and is Refused where that is
  // not allowed.
  virtual FileRead Read(const std::string& path, FileAccess access, std::size_t limit) = 0;

  // Starts replacing path. Fails, with nullptr and error set, wherever
  // writing into the file itself would fail (a folder of that name, a file
  // that is read-only or not ours), before anything is written.
  virtual std::unique_ptr<FileReplacement> BeginReplace(const std::string& path, std::string& error) = 0;

  // Writes bytes as a file of the program's own, private to the user, in
  // one piece. FileStep::None when done; otherwise the step that failed,
  // with error set, and the file holds what was written before it.
  virtual FileStep WriteFile(const std::string& path, std::span<const std::uint8_t> bytes,
                             std::string& error) = 0;

  // Deletes the file. Nothing there to delete is no failure.
  virtual bool Delete(const std::string& path, std::string& error) = 0;
};

}  // namespace qeb
