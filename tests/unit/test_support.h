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

}  // namespace qeb::test
