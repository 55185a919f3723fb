#include "frontends/headless/driver.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "app/form.h"
#include "platform/files.h"
#include "platform/posix/data_folder.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/private_folder.h"
#include "scores/score_file.h"
#include "frontends/headless/headless.h"
#include "replay/executor.h"
#include "replay/script.h"
#include "replay/start.h"

namespace qeb::replay {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: qeb-tolvan-replay [--dir DIR [--replace]] [--shots DIR] [SCRIPT]\n";

// The most tables a script's start put aside in one folder.
constexpr int kReplacedCopies = 10;

// A table that a script's start replaces or removes may be the player's
// own: its exact bytes are kept beside it first, as qtolv_e.dat.replaced or
// .replaced.1 to .replaced.9, never over one of them. False with the
// reason when it cannot be kept; nothing has run then.
bool KeepReplacedTable(Files& files, const std::string& path, std::string& error) {
  for (int n = 0; n < kReplacedCopies; ++n) {
    const std::string copy = path + ".replaced" + (n == 0 ? "" : "." + std::to_string(n));
    std::string why;
    switch (files.CopyToNew(path, copy, why)) {
      case FileCopy::Done: return true;
      case FileCopy::Exists: continue;
      case FileCopy::Failed: error = "cannot keep " + path + " as " + copy + ": " + why; return false;
    }
  }
  error = "cannot keep " + path + ": " + std::to_string(kReplacedCopies) + " replaced tables are kept beside it already";
  return false;
}

// All of a stream; false with the reason when reading it fails (a file
// stream throws, with the system's error).
bool ReadStream(std::istream& in, std::string& text, std::string& reason) {
  try {
    text.assign(std::istreambuf_iterator<char>(in), {});
  } catch (const std::ios_base::failure& e) {
    reason = e.code() == std::io_errc::stream ? e.what() : e.code().message();
    return false;
  } catch (const std::exception& e) {
    reason = e.what();
    return false;
  }
  if (in.bad()) {
    reason = "read error";
    return false;
  }
  return true;
}

}  // namespace

int ReplayMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  std::optional<std::string> dir, scriptPath, shots;
  bool replace = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dir") {
      if (i + 1 >= args.size() || dir) {
        err << kUsage;
        return 2;
      }
      dir = args[++i];
    } else if (a.rfind("--dir=", 0) == 0 && !dir) {
      dir = a.substr(6);
    } else if (a == "--replace") {
      replace = true;
    } else if (a == "--shots" || a.rfind("--shots=", 0) == 0) {
      if (shots || (a == "--shots" && i + 1 >= args.size())) {
        err << kUsage;
        return 2;
      }
      shots = a == "--shots" ? args[++i] : a.substr(8);
      if (shots->empty()) {
        err << kUsage;
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    } else if ((a.size() > 1 && a[0] == '-') || scriptPath) {
      err << kUsage;
      return 2;
    } else {
      scriptPath = a;
    }
  }
  if ((dir && dir->empty()) || (replace && !dir)) {
    err << kUsage;
    return 2;
  }

  std::string text, reason;
  const bool fromFile = scriptPath && *scriptPath != "-";
  // The program's own standard input is read through its descriptor, so
  // that what the system says of it (closed, a folder) is heard.
  const bool ok = fromFile         ? ReadScriptFile(*scriptPath, text, reason)
                  : &in == &std::cin ? ReadScriptDescriptor(STDIN_FILENO, text, reason)
                                     : ReadStream(in, text, reason);
  if (!ok) {
    err << "qeb-tolvan-replay: cannot read " << (fromFile ? *scriptPath : "the script from standard input") << ": "
        << reason << '\n';
    return 2;
  }

  const Script script = ParseScript(text);
  if (!script.errors.empty()) {
    for (const ParseError& e : script.errors) err << "line " << e.line << ": " << e.reason << '\n';
    return 2;
  }

  std::optional<PrivateFolder> temp;
  std::string windows;
  try {
    if (dir) {
      // Made private like the game's own data folder; one that exists
      // already is used as it is.
      if (fs::create_directories(*dir)) fs::permissions(*dir, fs::perms::owner_all);
      windows = *dir;
    } else {
      temp.emplace("qeb-tolvan-replay");
      if (temp->path().empty()) throw std::runtime_error("cannot create a temporary folder: " + temp->error());
      windows = temp->path();
    }
  } catch (const std::exception& e) {
    err << "qeb-tolvan-replay: " << e.what() << '\n';
    return 1;
  }
  // A folder named with --dir is held as the game holds its own, so that a
  // script never plays on a folder that a running game (or another script)
  // is using, and nothing is written in it before. The private one needs
  // no guard.
  std::optional<DataFolder> held;
  if (dir) {
    held.emplace(windows, /*lock=*/true);
    if (held->state() == DataFolder::State::Busy) {
      err << "qeb-tolvan-replay: " << held->error() << '\n';
      return 2;
    }
  }

  // The start's score file goes in place before the window object is made,
  // through the same checks as the game's own files.
  PosixFiles files(windows);
  // A folder named with --dir may be the player's own data folder: a start
  // that would replace or remove the table there runs only when asked to,
  // and the table is kept aside first.
  if (dir && script.start.score_file != Start::ScoreFile::AsFound) {
    const std::string table = windows + "/" + kScoreFileName;
    struct stat st {};
    if (::lstat(table.c_str(), &st) == 0) {
      if (!replace) {
        err << "qeb-tolvan-replay: " << windows << " holds a score file, which the script's start would "
            << (script.start.score_file == Start::ScoreFile::None ? "remove" : "replace")
            << "; --replace does so and keeps it as " << table << ".replaced\n";
        return 2;
      }
      if (std::string why; S_ISREG(st.st_mode) && !KeepReplacedTable(files, table, why)) {
        err << "qeb-tolvan-replay: " << why << '\n';
        return 1;
      }
    }
  }
  if (std::string why; !PrepareStart(script.start, files, windows, why)) {
    err << "qeb-tolvan-replay: " << why << '\n';
    return 1;
  }

  int failures = 0;
  {
    HeadlessPlatform platform(windows);
    platform.OnLine = [&out](const std::string& line) { out << line << '\n' << std::flush; };
    platform.KeepLines = false;
    TForm1 form(platform, script.start.seed.value_or(TRandom{}.Seed));
    Executor executor(form, out, err);
    if (shots) executor.ShotsFolder = *shots;
    for (const Command& c : script.commands) {
      if (!executor.Run(c)) break;
    }
    if (!form.Closed()) form.Close();
    failures = executor.shot_failures;
  }
  out.flush();
  return failures == 0 ? 0 : 1;
}

}  // namespace qeb::replay
