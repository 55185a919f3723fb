#pragma once
// Shared by the unit tests: a private temporary folder, and a form on the
// headless platform in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/form.h"
#include "frontends/headless/headless.h"
#include "session/session.h"
#include "tests/unit/temp_dir.h"

namespace qeb::test {


// A form created on the headless platform, its Windows directory a fresh
// temporary folder (so no score file: sound on, help shown).
class FormFixture : public ::testing::Test {
 protected:
  void SetUp() override { Create(); }
  void Create() {
    form.reset();
    platform = std::make_unique<HeadlessPlatform>(dir.path());
    form = std::make_unique<TForm1>(*platform);
  }
  TForm1& f() { return *form; }

  TempDir dir;
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<TForm1> form;
};

// What a session hands a front end to show, counted.
struct CountingView : SessionView {
  void Picture(const Bitmap&, const std::vector<TRect>&) override { ++pictures; }
  void Title(const std::string& utf8) override { title = utf8; }
  void HandCursor(bool on) override { hand = on; }
  void Handled(const TForm1&) override { ++handlers; }
  int pictures = 0;
  int handlers = 0;
  std::string title;
  bool hand = false;
};

// A session on the headless platform, started, as a front end drives it;
// what it hands back to show is counted. Its time is the fixture's own, a
// day ahead of the real clock, so that the real one never reaches a
// deadline the test did not make pass.
class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override { Create(); }
  void Create(SessionSetup setup = {}) {
    session.reset();
    platform = std::make_unique<HeadlessPlatform>(dir.path());
    session = std::make_unique<Session>(*platform, view, std::move(setup));
    session->Start(clock);
    view.handlers = 0;
  }
  TForm1& f() { return session->form(); }
  // Time goes by a tick's 30 ms at a time, n times, as the loop lets it.
  void Ticks(int n) {
    for (int i = 0; i < n && !session->Closed(); ++i) {
      clock += std::chrono::milliseconds(30);
      session->Advance(clock);
    }
  }

  TempDir dir;
  LoopClock::time_point clock = LoopClock::now() + std::chrono::hours(24);
  CountingView view;
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<Session> session;
};

}  // namespace qeb::test
