#include "session/frame.h"

#include <algorithm>
#include <cstring>

#include "app/form.h"

namespace qeb {
namespace {
// Rows per band: small enough that a ball at the top and the paddle at the
// bottom are two small rectangles rather than one as tall as the window.
constexpr int kBand = 8;
}  // namespace

Placement PlaceClient(int w, int h) {
  Placement p;
  p.scale = std::max(1, std::min(w / kClientWidth, h / kClientHeight));
  p.left = std::max(0, (w - kClientWidth * p.scale) / 2);
  p.top = std::max(0, (h - kClientHeight * p.scale) / 2);
  return p;
}

std::vector<TRect> ChangedRects(const Bitmap& shown, const Bitmap& next) {
  const int w = next.Width(), h = next.Height();
  if (shown.Width() != w || shown.Height() != h) return {{0, 0, w, h}};
  std::vector<TRect> rects;
  const TColor* a = shown.Pixels().data();
  const TColor* b = next.Pixels().data();
  for (int band = 0; band < h; band += kBand) {
    TRect r{w, h, 0, 0};
    for (int y = band; y < std::min(h, band + kBand); ++y) {
      const TColor* ra = a + static_cast<std::size_t>(y) * w;
      const TColor* rb = b + static_cast<std::size_t>(y) * w;
      if (std::memcmp(ra, rb, sizeof(TColor) * w) == 0) continue;
      int first = 0;
      while (ra[first] == rb[first]) ++first;
      int last = w - 1;
      while (ra[last] == rb[last]) --last;
      r.Left = std::min(r.Left, first);
      r.Right = std::max(r.Right, last + 1);
      r.Top = std::min(r.Top, y);
      r.Bottom = y + 1;
    }
    if (r.Right > r.Left) rects.push_back(r);
  }
  return rects;
}

namespace {

// Each of n client pixels s times over, made opaque. The scales a window
// takes are each a loop of their own, which compilers write out in full.
template <int S>
void WidenRow(const TColor* in, int n, std::uint32_t* out) {
  for (int x = 0; x < n; ++x) {
    const std::uint32_t px = in[x] | 0xFF000000u;
    for (int k = 0; k < S; ++k) out[x * S + k] = px;
  }
}

void WidenRow(const TColor* in, int n, int s, std::uint32_t* out) {
  switch (s) {
    case 1: return WidenRow<1>(in, n, out);
    case 2: return WidenRow<2>(in, n, out);
    case 3: return WidenRow<3>(in, n, out);
    case 4: return WidenRow<4>(in, n, out);
    case 5: return WidenRow<5>(in, n, out);
    case 6: return WidenRow<6>(in, n, out);
    case 7: return WidenRow<7>(in, n, out);
    case 8: return WidenRow<8>(in, n, out);
    default:
      for (int x = 0; x < n; ++x) {
        const std::uint32_t px = in[x] | 0xFF000000u;
        for (int k = 0; k < s; ++k) *out++ = px;
      }
  }
}

}  // namespace

void ScaleInto(const Bitmap& src, TRect r, Placement p, std::uint32_t* dst, int dst_pitch_bytes) {
  const int s = p.scale;
  const int row_pixels = r.Width() * s;
  for (int y = r.Top; y < r.Bottom; ++y) {
    auto row = [&](int k) {
      return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(dst) +
                                              static_cast<std::ptrdiff_t>(p.top + y * s + k) * dst_pitch_bytes) +
             p.left + r.Left * s;
    };
    const TColor* in = src.Pixels().data() + static_cast<std::size_t>(y) * src.Width() + r.Left;
    WidenRow(in, r.Width(), s, row(0));
    // The other rows of the square are copies of the first.
    for (int k = 1; k < s; ++k) std::memcpy(row(k), row(0), sizeof(std::uint32_t) * row_pixels);
  }
}

}  // namespace qeb
