#include "app/form.h"

namespace qeb {
namespace {

// A plain copy at the same size. Pixels that fall outside the destination
// are dropped; a source rectangle that passes the edge of its image (the
// lives bar beyond 28 lives) copies only what the image holds and leaves
// the rest of the destination as it was.
void Blit(TImage& dest, const TImage& source, int SrcLeft, int SrcTop, int SrcRight, int SrcBottom,
          int DestLeft, int DestTop) {
  dest.Canvas.CopyRect({DestLeft, DestTop, DestLeft + SrcRight - SrcLeft, DestTop + SrcBottom - SrcTop},
                       source.Picture, {SrcLeft, SrcTop, SrcRight, SrcBottom});
}

}  // namespace

void TForm1::BlitToPad(int SrcLeft, int SrcTop, int SrcRight, int SrcBottom, int DestLeft, int DestTop) {
  Blit(Pad, Pic, SrcLeft, SrcTop, SrcRight, SrcBottom, DestLeft, DestTop);
}

void TForm1::BlitBossToPad(int SrcLeft, int SrcTop, int SrcRight, int SrcBottom, int DestLeft,
                           int DestTop) {
  Blit(Pad, PBoss, SrcLeft, SrcTop, SrcRight, SrcBottom, DestLeft, DestTop);
}

void TForm1::BlitToPanel(int SrcLeft, int SrcTop, int SrcRight, int SrcBottom, int DestLeft, int DestTop) {
  Blit(Ind, Pic, SrcLeft, SrcTop, SrcRight, SrcBottom, DestLeft, DestTop);
}

void TForm1::BlitToTitle(int SrcLeft, int SrcTop, int SrcRight, int SrcBottom, int DestLeft, int DestTop) {
  Blit(Zzas, Pic, SrcLeft, SrcTop, SrcRight, SrcBottom, DestLeft, DestTop);
}

}  // namespace qeb
