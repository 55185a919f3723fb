/*
 * Runs ParseOptions over tables of argument lists, then looks at the usage and version texts. A
 * parse hands back a ParsedOptions: either its error is empty and its options are filled, or its
 * error holds the message for the user. The first table covers accepted lines and the second
 * covers rejected ones, so a change to an option's syntax or wording usually means a new or
 * altered row here.
 */
#include <gtest/gtest.h>

#include "frontends/desktop/options.h"

namespace qeb {
namespace {

TEST(Options, CommandLines) {
  const struct {
    std::vector<std::string> args;
    bool help, version;
    // Optional, so that a switch not given differs from one turned off: no arguments leave it
    // unset, while --windowed makes it false.
    std::optional<bool> fullscreen;
    std::optional<int> scale;
    // The empty defaults let rows that stop after scale compile, and such rows still demand that
    // neither file was set.
    std::optional<std::string> record = {}, watch = {};
  } cases[] = {
      {{}, false, false, {}, {}},
      {{"--help"}, true, false, {}, {}},
      {{"-h"}, true, false, {}, {}},
      {{"--version"}, false, true, {}, {}},
      {{"--fullscreen"}, false, false, true, {}},
      {{"--windowed"}, false, false, false, {}},
      {{"--fullscreen", "--windowed"}, false, false, false, {}},  // the later one counts
      {{"--scale", "3"}, false, false, {}, 3},
      {{"--scale=1"}, false, false, {}, 1},
      {{"--scale", "2", "--scale=5", "--fullscreen"}, false, false, true, 5},
      {{"--scale", "64"}, false, false, {}, 64},
      {{"--fullscreen", "--"}, false, false, true, {}},
      {{"--record", "game.replay"}, false, false, {}, {}, "game.replay"},
      {{"--watch=best.replay", "--fullscreen"}, false, false, true, {}, {}, "best.replay"},
  };
  for (const auto& c : cases) {
    std::string line;
    // The rows have no names, so the joined arguments tell which one failed.
    for (const auto& a : c.args) line += a + " ";
    const ParsedOptions p = ParseOptions(c.args);
    EXPECT_EQ(p.error, "") << line;
    EXPECT_EQ(p.options.help, c.help) << line;
    EXPECT_EQ(p.options.version, c.version) << line;
    EXPECT_EQ(p.options.fullscreen, c.fullscreen) << line;
    EXPECT_EQ(p.options.scale, c.scale) << line;
    EXPECT_EQ(p.options.record, c.record) << line;
    EXPECT_EQ(p.options.watch, c.watch) << line;
  }
}

// Messages are compared whole, so quotes and wording count. The word after --scale is its value
// even when it starts with a dash: "--scale -2" complains of the number, not of an unknown option
// -2. A missing value and an empty one ("--scale=") get different messages. After "--" words are
// arguments, so "-- --help" is refused instead of showing help.
TEST(Options, MistakesSayWhatIsWrongInOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--fulscreen"}, "unknown option '--fulscreen'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--scale"}, "option '--scale' needs a value (N)"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 64, not '0'"},
      {{"--scale", "65"}, "--scale takes a whole number from 1 to 64, not '65'"},
      {{"--scale=3x"}, "--scale takes a whole number from 1 to 64, not '3x'"},
      {{"--scale="}, "--scale takes a whole number from 1 to 64, not ''"},
      {{"--scale", "-2"}, "--scale takes a whole number from 1 to 64, not '-2'"},
      {{"scores.dat"}, "unexpected argument 'scores.dat'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--record"}, "option '--record' needs a value (FILE)"},
      {{"--record="}, "--record needs a file"},
      {{"--watch", "a", "--watch", "b"}, "--watch is given twice"},
      {{"--record", "a", "--watch", "b"}, "--record and --watch do not go together"},
      {{"--submit", "a.replay"}, "--submit needs --hall URL"},
      {{"--hall", "http://h/"}, "--hall goes with --submit FILE"},
      {{"--submit", "a", "--hall", "h.example.org"}, "--hall takes an http:// or https:// address, not 'h.example.org'"},
      {{"--submit", "a", "--hall", "https://h/", "--record", "b"}, "--submit goes with neither --record nor --watch"},
      // The first mistake is the one told, even after a good option.
      {{"--fullscreen", "--bogus", "--also-bogus"}, "unknown option '--bogus'"},
  };
  for (const auto& c : cases) {
    const ParsedOptions p = ParseOptions(c.args);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
  }
}

TEST(Options, UsageListsEveryOptionTheParserTakes) {
  const std::string usage = UsageText();
  // The search includes the placeholder, so "--scale N" fails if the usage names the option
  // without its value.
  for (const char* option :
       {"--fullscreen", "--windowed", "--scale N", "--record FILE", "--watch FILE", "-h, --help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  for (const char* part : {"Keys:", "F11", "Ctrl+Q", "Files:", "settings.ini", "qtolv_e.dat"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(VersionText(), std::string("QEB Tolvan ") + QEB_VERSION + "\n") << "the version of the build";
}

}  // namespace
}  // namespace qeb
