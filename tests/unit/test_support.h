#pragma once
// Shared by the unit tests: a private temporary folder, and a form on the
// headless platform in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/form.h"
#include "platform/headless.h"

namespace qeb::test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qeb-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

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
