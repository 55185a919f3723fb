/*
 * Parses a pattern, completes it from fontconfig's configuration and takes the best match's file
 * path; a failure at any step gives an empty string.
 */
#include "tools/fontlookup/fontlookup.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace qeb {

std::string FindFontFile(const char* pattern, const char* exact_family) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return {};
  // Both substitutions have to come before FcFontMatch, or its result may be wrong.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool family_ok = true;
    if (exact_family) {
      // Compares only the match's first family name, case included: "dejavu sans" rejects "DejaVu
      // Sans".
      family_ok = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                  std::strcmp(reinterpret_cast<const char*>(family), exact_family) == 0;
    }
    if (family_ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      // Copied now, since file points into match, destroyed below.
      path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}

void ReleaseFontLookup() { FcFini(); }

}  // namespace qeb
