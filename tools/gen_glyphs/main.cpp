// gen_glyphs --out FILE
// Writes the game's glyph table (see render/glyphs.h) made from the DejaVu
// Sans faces that fontconfig finds.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "tools/fontlookup/fontlookup.h"
#include "tools/gen_glyphs/faces.h"

// Ties three steps together: find the font files, build and encode the glyph table in memory, and
// only then open the output, so a missing font or a failed render leaves an existing file
// untouched. Wrong arguments exit with 2, later failures with 1.
int main(int argc, char** argv) {
  std::string out;
  if (argc == 3 && std::strcmp(argv[1], "--out") == 0) out = argv[2];
  if (out.empty()) {
    std::fprintf(stderr, "usage: gen_glyphs --out FILE\n");
    return 2;
  }
  int status = 0;
  try {
    const gen::GlyphFaces faces = gen::FindGlyphFaces();
    if (!faces.Found()) {
      std::fprintf(stderr, "gen_glyphs: fontconfig finds no %s in regular and bold (install fonts-dejavu-core)\n",
                   gen::kGlyphFamily);
      status = 1;
    } else {
      const std::vector<unsigned char> bytes = gen::MakeGlyphTable(faces).Encode();
      std::ofstream file(out, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      file.close();
      // The stream buffers its output, so the test comes after close(): a failed open, write or
      // final flush all leave the stream false here.
      if (!file) {
        std::fprintf(stderr, "gen_glyphs: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        status = 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_glyphs: %s\n", e.what());
    status = 1;
  }
  // Reached after success and failure alike, because the catch blocks set status instead of
  // returning.
  qeb::ReleaseFontLookup();
  return status;
}
