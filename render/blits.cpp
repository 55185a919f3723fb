#include "app/form.h"

namespace qeb {
namespace {

// A plain copy at the same size. Pixels that fall outside the destination
// are dropped; a source rectangle that passes the edge of its image (the
// lives bar beyond 28 lives) copies only what the image holds and leaves
// the rest of the destination as it was.
void Blit(TImage& dest, const TImage& source, TRect Src, TPoint Dest) {
  dest.Canvas.CopyRect({Dest.X, Dest.Y, Dest.X + Src.Right - Src.Left, Dest.Y + Src.Bottom - Src.Top},
                       source.Picture, Src);
}

}  // namespace

void TForm1::BlitToPad(TRect Src, TPoint Dest) { Blit(Pad, Pic, Src, Dest); }

void TForm1::BlitBossToPad(TRect Src, TPoint Dest) { Blit(Pad, PBoss, Src, Dest); }

void TForm1::BlitToPanel(TRect Src, TPoint Dest) { Blit(Ind, Pic, Src, Dest); }

void TForm1::BlitToTitle(TRect Src, TPoint Dest) { Blit(Zzas, Pic, Src, Dest); }

}  // namespace qeb
