#pragma once
// The pieces of the atlas drawn pixel by pixel or with a pen from our own
// points, with no lettering from a font: the paddle, the signature on the
// closing screen, the zodiac emblems, the signs of the marker row and the
// lettering of the name box, the small maker's logo and the game-over plate. Each draws inside its rectangle
// only.
#include "render/canvas.h"

namespace gen {

// A paddle of r's width (31, 37 or 44) and 11 rows.
void DrawPaddle(qeb::Bitmap& b, qeb::TRect r);

// The maker's handwritten signature, white on black, 173 x 26.
void DrawSignature(qeb::Bitmap& b, qeb::TRect r);

// The zodiac signs in their own order, Aries first.
enum class Sign { Aries, Taurus, Gemini, Cancer, Leo, Virgo, Libra, Scorpio, Sagittarius, Capricorn, Aquarius, Pisces };

// The emblem of a sign: a grey medallion on black filling r (50 x 47).
void DrawEmblem(qeb::Bitmap& b, qeb::TRect r, Sign sign);

// The sign of a marker slot (10 rows high, its frame included), in ink
// with a shadow down and to the right (none when shadow is ink).
void DrawMarkerSign(qeb::Bitmap& b, qeb::TRect slot, Sign sign, qeb::TColor ink, qeb::TColor shadow);

// Lettering by hand. The name box's caption "Enter your name:" with its
// top-left corner at (x, y), 102 x 9, in ink with a shadow down and to the
// right.
void DrawNameCaption(qeb::Bitmap& b, int x, int y, qeb::TColor ink, qeb::TColor shadow);
// The maker's name in small capitals, 5 rows high, and its width.
int SmallMakerWordsWidth();
void DrawSmallMakerWords(qeb::Bitmap& b, int x, int y, qeb::TColor ink);
// "GAME OVER" in outlined red capitals, centred on the plate.
void DrawGameOverWords(qeb::Bitmap& b, qeb::TRect plate);

}  // namespace gen
