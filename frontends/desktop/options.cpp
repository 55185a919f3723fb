/*
 * Parses the command line against one table, kOptions, from which the usage text lists the options
 * too. ParseOptions splits an argument into name and value, looks the name up with Find and calls
 * the row's apply, which stores the value in Options or returns an error line. The first error
 * ends the parse; the options are checked against one another only once all arguments are through.
 */
#include "frontends/desktop/options.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

#include "session/window_title.h"

#ifndef QEB_VERSION
#define QEB_VERSION "unknown"
#endif

namespace qeb {
namespace {

// One option: its names, the name of its value (nullptr for a switch), its
// line in the usage, and what it sets. Apply returns the error line for a
// value it cannot take, or an empty string.
struct OptionRow {
  const char* name;
  const char* short_name;  // nullptr when there is none
  // ParseOptions goes by this too: when set, the option must get a value; when null, a value given
  // with "=" is an error.
  const char* value_name;
  const char* help;
  std::string (*apply)(Options& o, const char* name, const std::string& value);
};

// A switch: sets its field of the options to its value.
template <auto Field, auto Value>
std::string Switch(Options& o, const char*, const std::string&) {
  // Field and value are template arguments, which leaves a plain function whose address fits
  // apply. A repeated switch simply sets its field again, so of --fullscreen --windowed the last
  // one counts.
  o.*Field = Value;
  return {};
}

// An option that names a file: once, and not with an empty name.
template <auto Field>
std::string File(Options& o, const char* name, const std::string& value) {
  if (value.empty()) return std::string(name) + " needs a file";
  // A field that already holds a value shows that the option came before, so a second --record is
  // refused and does not replace the first file.
  if ((o.*Field).has_value()) return std::string(name) + " is given twice";
  o.*Field = value;
  return {};
}

std::string ApplyHall(Options& o, const char*, const std::string& value) {
  // rfind from position 0 can match only at the very start, which makes this a prefix test. It
  // minds the case of the letters, and what follows the prefix is not looked at.
  if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
    return "--hall takes an http:// or https:// address, not '" + value + "'";
  }
  o.hall = value;
  return {};
}

std::string ApplyScale(Options& o, const char*, const std::string& value) {
  int n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  // The whole text must be one number in range: "2" passes, "2x" leaves ptr short of end, an empty
  // text or a number too big for an int sets ec, and "0" fails the range. The scale is stored only
  // after that.
  if (ec != std::errc() || ptr != end || n < 1 || n > kMaxScaleOption) {
    return "--scale takes a whole number from 1 to " + std::to_string(kMaxScaleOption) + ", not '" + value + "'";
  }
  o.scale = n;
  return {};
}

// Every option, in the order the usage lists them. A new option is a new row
// here (and a line in the man page, which a test compares with this list).
const OptionRow kOptions[] = {
    {"--fullscreen", nullptr, nullptr, "start in fullscreen", Switch<&Options::fullscreen, true>},
    {"--windowed", nullptr, nullptr, "start in a window", Switch<&Options::fullscreen, false>},
    {"--scale", nullptr, "N", "draw the window N times the game's 224 x 259 pixels (1 to what fits the screen)",
     ApplyScale},
    {"--record", nullptr, "FILE", "write the whole run to FILE, as a replay script", File<&Options::record>},
    {"--replace", nullptr, nullptr, "let --record write over a file that is there already",
     Switch<&Options::replace, true>},
    {"--watch", nullptr, "FILE", "play the recording in FILE again in the window", File<&Options::watch>},
    {"--submit", nullptr, "FILE", "send the kept game in FILE to the world table at --hall's address",
     File<&Options::submit>},
    {"--hall", nullptr, "URL", "the address of the world table's hall, for --submit", ApplyHall},
    {"--help", "-h", nullptr, "show this help and exit", Switch<&Options::help, true>},
    {"--version", nullptr, nullptr, "show the version and exit", Switch<&Options::version, true>},
};

const OptionRow* Find(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    // short_name is tested first because comparing a string_view with a null pointer is undefined.
    if (name == row.name || (row.short_name && name == row.short_name)) return &row;
  }
  return nullptr;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  auto fail = [&](std::string why) {
    // Returns a copy of result in which the options set before the error remain, so a caller has
    // to look at error first.
    result.error = std::move(why);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is too short for an option and is refused like a plain word.
    if (arg.size() < 2 || arg[0] != '-') return fail("unexpected argument '" + arg + "'");
    if (arg == "--") {
      // "--" ends the options, and since plain arguments are not taken, nothing may follow it.
      if (i + 1 < args.size()) return fail("unexpected argument '" + args[i + 1] + "'");
      break;
    }
    const std::size_t eq = arg.find('=');
    const bool long_form = arg.compare(0, 2, "--") == 0;
    // Only a long option is split, at its first "=": --scale=2 gives the name --scale and the
    // value "2", and a file name may hold further "=" signs. -h=1 is looked up whole and is
    // unknown.
    const std::string name = long_form && eq != std::string::npos ? arg.substr(0, eq) : arg;
    const OptionRow* row = Find(name);
    if (!row) return fail("unknown option '" + name + "'");
    std::string value;
    if (row->value_name) {
      if (long_form && eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is the value even when it starts with "-". Moving i on keeps the loop
        // from reading it again as an option.
        value = args[++i];
      } else {
        return fail(std::string("option '") + row->name + "' needs a value (" + row->value_name + ")");
      }
    } else if (long_form && eq != std::string::npos) {
      return fail(std::string("option '") + row->name + "' takes no value");
    }
    std::string why = row->apply(result.options, row->name, value);
    if (!why.empty()) return fail(std::move(why));
  }
  // Watching plays a recording; it makes none.
  if (result.options.record && result.options.watch) return fail("--record and --watch do not go together");
  // Checked after the loop, so that --replace may stand before or after --record.
  if (result.options.replace && !result.options.record) return fail("--replace goes with --record");
  // Sending a game opens no window.
  if (result.options.submit.has_value() != result.options.hall.has_value()) {
    // Exactly one of the pair was given here, so submit being set means that hall is the one
    // lacking.
    return fail(result.options.submit ? "--submit needs --hall URL" : "--hall goes with --submit FILE");
  }
  if (result.options.submit && (result.options.record || result.options.watch)) {
    return fail("--submit goes with neither --record nor --watch");
  }
  return result;
}

std::string UsageText() {
  std::string text =
      "Usage: qeb-tolvan [OPTION]...\n"
      "A brick-breaker: steer the paddle, keep the ball in play and break the bricks of twenty boards.\n"
      "\n"
      "Options:\n";
  for (const OptionRow& row : kOptions) {
    std::string names = row.short_name ? std::string(row.short_name) + ", " + row.name : std::string("    ") + row.name;
    if (row.value_name) names += std::string(" ") + row.value_name;
    // Pads the names to the column where the help starts: "-h, --help" has 10 characters and is
    // filled to 20. Names of more than 18 characters would still get two blanks before their help.
    names.resize(std::max<std::size_t>(names.size() + 2, 20), ' ');
    text += "  " + names + row.help + "\n";
  }
  text +=
      "\n"
      "Without --fullscreen, --windowed or --scale the window comes back as it was\n"
      "left; these options count for one run and are not remembered.\n"
      "\n"
      "Keys:\n"
      "  Enter                 start a game (on the title page)\n"
      "  Left, Right           move the paddle\n"
      "  Space                 release the ball, resume after a pause, leave a finished game\n"
      "  Pause or P            pause\n"
      "  M                     auto-move on or off\n"
      "  S                     sound on or off\n"
      "  F11 or Alt+Enter      fullscreen on or off\n"
      "  Ctrl+plus, Ctrl+minus a larger or a smaller window\n"
      "  Ctrl+Q                quit\n"
      "A gamepad plays too: the d-pad or the left stick steers, A is Space, Start is\n"
      "Enter on the title page and Pause in a game, Y or Back is M.\n"
      "\n"
      "Files:\n"
      "  $XDG_DATA_HOME/qeb-tolvan/qtolv_e.dat     the best players, sound and auto-move\n"
      "  $XDG_DATA_HOME/qeb-tolvan/replays/        the seven best games, to watch again\n"
      "  $XDG_CONFIG_HOME/qeb-tolvan/settings.ini  fullscreen and the window's scale\n"
      "(~/.local/share and ~/.config when the variables are unset)\n";
  return text;
}

// The blank, the version and the line end are neighbouring literals that the compiler joins, so
// QEB_VERSION has to be a quoted string.
std::string VersionText() { return std::string(kGameTitle) + " " QEB_VERSION "\n"; }

}  // namespace qeb
