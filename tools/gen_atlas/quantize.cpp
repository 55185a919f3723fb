/*
 * Reduces pictures to a palette and turns them back into plain colours. Quantize counts the
 * colours, splits them into boxes by median cut and takes each box's mean as a palette entry. It
 * then hands the palette to MapToPalette, which can also be used alone with a fixed palette, and
 * finally corrects the pixels around black. Expand undoes the indexing but not the loss of
 * colours.
 */
#include "tools/gen_atlas/quantize.h"

#include <algorithm>
#include <map>

#include "tools/gen_atlas/gfx.h"

namespace gen {

namespace {

struct Weighted {
  TColor colour;
  long count;
};

// A group of distinct colours with their pixel counts, which ends up as one palette entry.
struct Box {
  std::vector<Weighted> items;
  int Channel(TColor c, int ch) const { return ch == 0 ? R(c) : ch == 1 ? G(c) : B(c); }
  // The widest channel and its range, weighted by how many pixels the box holds.
  std::pair<int, long> Widest() const {
    int best = 0;
    long best_range = -1;
    long total = 0;
    for (const auto& w : items) total += w.count;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (const auto& w : items) {
        lo = std::min(lo, Channel(w.colour, ch));
        hi = std::max(hi, Channel(w.colour, ch));
      }
      if (hi - lo > best_range) {
        best_range = hi - lo;
        best = ch;
      }
    }
    // A single colour cannot be split, hence -1. Otherwise a range of 100 over 30 pixels scores
    // 3000 and is split before a range of 200 over 10 pixels, which scores 2000.
    return {best, items.size() > 1 ? best_range * total : -1};
  }
  // The box must not be empty, as n would be zero. Adding 0.5 rounds to the nearest value.
  TColor Mean() const {
    double r = 0, g = 0, b = 0, n = 0;
    for (const auto& w : items) {
      r += R(w.colour) * double(w.count);
      g += G(w.colour) * double(w.count);
      b += B(w.colour) * double(w.count);
      n += double(w.count);
    }
    return Rgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5));
  }
};

// A squared distance weighted by channel, green counting most and blue least; it serves for
// comparison only, so no root is taken.
long Distance(TColor a, TColor b) {
  const long dr = R(a) - R(b), dg = G(a) - G(b), db = B(a) - B(b);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

IndexedImage MapToPalette(const Bitmap& image, const std::vector<TColor>& palette) {
  IndexedImage out;
  out.width = image.Width();
  out.height = image.Height();
  out.palette = palette;
  out.index.resize(image.Pixels().size());
  // Each distinct colour is searched for once and then looked up. On a tie the lower entry wins.
  std::map<TColor, unsigned char> memo;
  for (std::size_t i = 0; i < image.Pixels().size(); ++i) {
    const TColor c = image.Pixels()[i];
    auto it = memo.find(c);
    if (it == memo.end()) {
      std::size_t best = 0;
      for (std::size_t k = 1; k < palette.size(); ++k)
        if (Distance(c, palette[k]) < Distance(c, palette[best])) best = k;
      it = memo.emplace(c, static_cast<unsigned char>(best)).first;
    }
    out.index[i] = it->second;
  }
  return out;
}

IndexedImage Quantize(const Bitmap& image, int colours) {
  std::map<TColor, long> counts;
  // Black is left out of the boxes because it has entry 0 to itself.
  for (TColor c : image.Pixels())
    if (c != 0) ++counts[c];
  std::vector<Box> boxes(1);
  for (auto [c, n] : counts) boxes[0].items.push_back({c, n});
  // An all-black image has nothing to split, and its palette is black alone.
  if (boxes[0].items.empty()) boxes.clear();
  // One of the colours is taken by black, so the boxes may fill only the rest.
  while (static_cast<int>(boxes.size()) < colours - 1) {
    std::size_t pick = 0;
    long best = -1;
    int channel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      auto [ch, score] = boxes[i].Widest();
      if (score > best) {
        best = score;
        pick = i;
        channel = ch;
      }
    }
    // No box holds two colours any more, so the image has fewer colours than allowed and the
    // palette stays shorter.
    if (best <= 0) break;
    Box& box = boxes[pick];
    std::stable_sort(box.items.begin(), box.items.end(), [&](const Weighted& a, const Weighted& b) {
      return box.Channel(a.colour, channel) < box.Channel(b.colour, channel);
    });
    long total = 0;
    for (const auto& w : box.items) total += w.count;
    long run = 0;
    std::size_t cut = 1;
    // Cuts where half the pixels are reached, stopping before the last item so that neither side
    // is empty. Counts 5, 1, 1, 1 cut after the first; counts 1, 1, 4 cut after the second.
    for (std::size_t i = 0; i + 1 < box.items.size(); ++i) {
      run += box.items[i].count;
      cut = i + 1;
      if (2 * run >= total) break;
    }
    Box second;
    second.items.assign(box.items.begin() + static_cast<std::ptrdiff_t>(cut), box.items.end());
    box.items.resize(cut);
    // May move the boxes in memory, so the reference box must not be used after this.
    boxes.push_back(std::move(second));
  }
  std::vector<TColor> palette = {0};
  for (const auto& b : boxes) palette.push_back(b.Mean());
  // Sorted from the second entry on, to leave black at 0, and before mapping, since the indices
  // refer to this order.
  std::sort(palette.begin() + 1, palette.end());
  IndexedImage out = MapToPalette(image, palette);
  // Black stays entry 0 exactly; only black pixels get it.
  for (std::size_t i = 0; i < out.index.size(); ++i) {
    if (image.Pixels()[i] == 0) {
      out.index[i] = 0;
    } else if (out.index[i] == 0) {
      // A dark colour that landed on black is matched again among the others. Entry 1 exists,
      // because any pixel that is not black has put a colour in a box.
      std::size_t best = 1;
      for (std::size_t k = 2; k < palette.size(); ++k)
        if (Distance(image.Pixels()[i], palette[k]) < Distance(image.Pixels()[i], palette[best])) best = k;
      out.index[i] = static_cast<unsigned char>(best);
    }
  }
  return out;
}

// Every index must lie within the palette; there is no check.
Bitmap Expand(const IndexedImage& image) {
  Bitmap b(image.width, image.height);
  for (std::size_t i = 0; i < image.index.size(); ++i) b.Pixels()[i] = image.palette[image.index[i]];
  return b;
}

}  // namespace gen
