// What the desktop's opener is handed for the title page's two addresses.
#include <gtest/gtest.h>

#include "session/shell_url.h"
#include "tests/unit/test_support.h"

namespace qeb {
namespace {

class ShellUrlOfLabels : public test::FormFixture {
 protected:
  // The target the form hands the shell for one click.
  std::string Target(void (TForm1::*click)()) {
    platform->lines.clear();
    (f().*click)();
    EXPECT_EQ(platform->lines.size(), 1u);
    const std::string line = platform->lines.empty() ? "" : platform->lines.back();
    EXPECT_EQ(line.rfind("open ", 0), 0u) << line;
    return line.substr(5);
  }
};

TEST_F(ShellUrlOfLabels, WebAddressOpensOverHttpsAndTheMailKeepsItsQueryEncoded) {
  EXPECT_EQ(ShellUrl(Target(&TForm1::SensorLabel3Click)), "https://" QEB_WEB_ADDRESS);
  EXPECT_EQ(ShellUrl(Target(&TForm1::SensorLabel4Click)), "mailto:" QEB_MAIL_ADDRESS "?subj=QEB-Tolvan%201.41");
}

TEST(ShellUrl, AddsHttpsWithoutASchemeAndEncodesWhatNoUrlHolds) {
  const struct {
    const char* target;
    const char* url;
  } cases[] = {
      {"qt.example.org", "https://qt.example.org"},
      {"qt.example.org/a b?q=1", "https://qt.example.org/a%20b?q=1"},
      // A host with a port is no scheme.
      {"qt.example.org:8080/x", "https://qt.example.org:8080/x"},
      {"https://qt.example.org/", "https://qt.example.org/"},
      {"HTTP://qt.example.org", "HTTP://qt.example.org"},
      {"mailto:qt@example.org?subj=QEB-Tolvan 1.41", "mailto:qt@example.org?subj=QEB-Tolvan%201.41"},
      // Already encoded stays as it is; the rest of what a URL may not hold.
      {"mailto:a@b?subject=x%20y", "mailto:a@b?subject=x%20y"},
      {"a.org/\"<>\\^`{|}\t\x7F", "https://a.org/%22%3C%3E%5C%5E%60%7B%7C%7D%09%7F"},
      {"a.org/J\xC3\xBCrgen", "https://a.org/J%C3%BCrgen"},
      {"", "https://"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellUrl(c.target), c.url) << c.target;
}

}  // namespace
}  // namespace qeb
