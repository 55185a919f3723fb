// gen_atlas --out DIR [--sheet FILE]
// Writes the game's pictures into DIR: atlas.png, boss.png, the icons
// icon-16.png .. icon-512.png and icon.svg; with --sheet also the contact
// sheet.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "render/png.h"
#include "tools/gen_atlas/atlas.h"
#include "tools/gen_atlas/gfx.h"
#include "tools/gen_atlas/png_out.h"

int main(int argc, char** argv) {
  std::string out, sheet;
  for (int i = 1; i < argc; ++i) {
    // An option counts only if a value follows it: with "--out" as the last argument, i + 1 equals
    // argc, so the test fails and control drops to the usage branch. A repeated option keeps its
    // last value.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
      sheet = argv[++i];
    } else {
      std::fprintf(stderr, "usage: gen_atlas --out DIR [--sheet FILE]\n");
      return 2;
    }
  }
  // Either option alone is enough; --sheet by itself writes no other picture.
  if (out.empty() && sheet.empty()) {
    std::fprintf(stderr, "usage: gen_atlas --out DIR [--sheet FILE]\n");
    return 2;
  }
  try {
    // Both pictures are drawn whatever the options, because the contact sheet needs them too.
    const qeb::Bitmap atlas = gen::DrawAtlas();
    const gen::IndexedImage boss = gen::DrawBossStrip();
    if (!out.empty()) {
      std::filesystem::create_directories(out);
      qeb::WritePngFile(atlas, out + "/atlas.png");
      gen::WriteIndexedPng(boss, out + "/boss.png");
      for (int size : gen::kSmallIconSizes)
        gen::WriteIndexedPng(gen::DrawSmallIcon(size), out + "/icon-" + std::to_string(size) + ".png");
      for (int size : gen::kIconSizes) gen::WriteRgbaPng(gen::DrawIcon(size), out + "/icon-" + std::to_string(size) + ".png");
      std::ofstream svg(out + "/icon.svg", std::ios::binary | std::ios::trunc);
      svg << gen::IconSvg();
      // The stream does not throw by itself. Flushing pushes out the buffered text, so a failed
      // open and a failed write both show up in this one test.
      if (!svg.flush()) throw std::runtime_error("cannot write " + out + "/icon.svg");
    }
    if (!sheet.empty()) qeb::WritePngFile(gen::DrawContactSheet(atlas, boss), sheet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_atlas: %s\n", e.what());
    // The fonts are closed on the failure path as well as at the normal end.
    gen::CloseFonts();
    return 1;
  }
  gen::CloseFonts();
  return 0;
}
