/*
 * Reads and writes PNG pictures without an outside library. DecodePngBuiltin walks the chunks,
 * joins the IDAT bodies into one zlib stream, passes it to Inflate, then undoes the row filters
 * and turns samples into 0xRRGGBB pixels. Inflate works block by block: a BitReader feeds Decode,
 * which finds symbols in the tables Build made, and Codes appends to an output that also serves as
 * the source of its copies. EncodePngStored goes the other way without compressing. Damage found
 * on the way ends in Fail, which throws PngError.
 */
#include "render/png_codec.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/png.h"

namespace qeb {
namespace {

// Never returns, so Decode can end with it and needs no return value.
[[noreturn]] void Fail(const std::string& why) { throw PngError("cannot decode PNG: " + why); }

// ---- inflate -----------------------------------------------------------

class BitReader {
 public:
  explicit BitReader(std::span<const unsigned char> in) : in_(in) {}

  // Takes need bits, lowest first, and keeps the rest of the last byte for the next call. Fewer
  // than 8 bits stay behind, so pos_ is where the untouched bytes start, which AlignToByte and
  // pos() rely on. If the next byte is 0xB5 (10110101), Bits(1) gives 1, Bits(2) gives 2 and 10110
  // remains. Bits(0) returns 0 and reads nothing.
  int Bits(int need) {
    std::uint32_t v = bitbuf_;
    while (bitcnt_ < need) {
      if (pos_ >= in_.size()) Fail("the compressed data ends early");
      v |= std::uint32_t{in_[pos_++]} << bitcnt_;
      bitcnt_ += 8;
    }
    bitbuf_ = v >> need;
    bitcnt_ -= need;
    return static_cast<int>(v & ((1u << need) - 1));
  }
  // Drops the bits up to the next byte: stored blocks start on one.
  void AlignToByte() { bitbuf_ = 0, bitcnt_ = 0; }
  std::size_t pos() const { return pos_; }
  // Ignores buffered bits, so AlignToByte must come first.
  std::span<const unsigned char> Bytes(std::size_t n) {
    if (in_.size() - pos_ < n) Fail("a stored block ends early");
    auto s = in_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const unsigned char> in_;
  std::size_t pos_ = 0;
  std::uint32_t bitbuf_ = 0;
  int bitcnt_ = 0;
};

constexpr int kMaxBits = 15;

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order. Decoding walks the lengths, which needs no big tables.
struct Huffman {
  std::array<std::uint16_t, kMaxBits + 1> count{};
  std::array<std::uint16_t, 320> symbol{};
};

// False for a set of lengths that is over-subscribed, or incomplete where
// completeness matters (more than one code in use).
bool Build(Huffman& h, const std::uint8_t* length, int n) {
  h.count.fill(0);
  for (int s = 0; s < n; ++s) ++h.count[length[s]];
  if (h.count[0] == n) return true;  // no codes: only fails if used
  // left is the number of free codes at this length: it doubles with each bit and drops by the
  // codes in use. Lengths {2, 1, 2} give 2 - 1 = 1, then 2 - 2 = 0, a complete code; below 0 there
  // are more codes than bit patterns.
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left <<= 1;
    left -= h.count[len];
    if (left < 0) return false;
  }
  // offs[len] is where the symbols of that length begin, so symbol is sorted by length, then by
  // number. For {2, 1, 2} the offsets are 0 and 1, and symbol starts 1, 0, 2.
  std::array<std::uint16_t, kMaxBits + 1> offs{};
  for (int len = 1; len < kMaxBits; ++len) offs[len + 1] = offs[len] + h.count[len];
  for (int s = 0; s < n; ++s) {
    if (length[s] != 0) h.symbol[offs[length[s]]++] = static_cast<std::uint16_t>(s);
  }
  // An incomplete code is allowed only for a single code of length one.
  return left == 0 || n - h.count[0] == 1;
}

// Adds one bit at a time until code falls among the codes of its length; first is the lowest of
// those and index the place of its symbol. With lengths {2, 1, 2} and bits 1 1, length 1 has only
// code 0, so index becomes 1 and first 2; at length 2 code is 3, and symbol[1 + (3 - 2)] is 2. A
// table without codes fails after 15 bits.
int Decode(BitReader& br, const Huffman& h) {
  int code = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxBits; ++len) {
    code |= br.Bits(1);
    const int count = h.count[len];
    if (code - count < first) return h.symbol[index + (code - first)];
    index += count;
    first += count;
    first <<= 1;
    code <<= 1;
  }
  Fail("a Huffman code is out of range");
}

// Symbol 257 + i means base i plus that many extra bits: 265 gives i = 8, base 11 and one extra
// bit, so a length of 11 or 12. Distances work alike, without the 257.
constexpr std::array<std::uint16_t, 29> kLengthBase{3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase{1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                                  193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097,
                                                  6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Runs until the end symbol 256. out still holds the earlier blocks, so a distance may reach back
// into them.
void Codes(BitReader& br, std::vector<unsigned char>& out, const Huffman& lencode, const Huffman& distcode) {
  for (;;) {
    int sym = Decode(br, lencode);
    if (sym < 256) {
      out.push_back(static_cast<unsigned char>(sym));
      continue;
    }
    if (sym == 256) return;
    sym -= 257;
    // The fixed code also covers 286 and 287, which would index past the length tables.
    if (sym >= 29) Fail("a length code is out of range");
    const std::size_t len = kLengthBase[sym] + br.Bits(kLengthExtra[sym]);
    const int dsym = Decode(br, distcode);
    if (dsym >= 30) Fail("a distance code is out of range");
    const std::size_t dist = kDistBase[dsym] + br.Bits(kDistExtra[dsym]);
    if (dist > out.size()) Fail("a distance reaches before the start");
    // Byte by byte: a copy may overlap what it is writing.
    std::size_t from = out.size() - dist;
    // With dist 1 and len 5, the last byte is written five more times.
    for (std::size_t i = 0; i < len; ++i) out.push_back(out[from + i]);
  }
}

void FixedBlock(BitReader& br, std::vector<unsigned char>& out) {
  // Built once. Thirty distance codes of 5 bits leave two of the 32 patterns unused, so the second
  // Build returns false; its tables are filled by then, and Decode fails on the unused patterns.
  static const auto codes = [] {
    std::array<std::uint8_t, 320> lengths{};
    int s = 0;
    for (; s < 144; ++s) lengths[s] = 8;
    for (; s < 256; ++s) lengths[s] = 9;
    for (; s < 280; ++s) lengths[s] = 7;
    for (; s < 288; ++s) lengths[s] = 8;
    std::pair<Huffman, Huffman> h;
    Build(h.first, lengths.data(), 288);
    for (s = 0; s < 30; ++s) lengths[s] = 5;
    Build(h.second, lengths.data(), 30);
    return h;
  }();
  Codes(br, out, codes.first, codes.second);
}

// The block brings its own codes: 3-bit lengths define a small code, which in turn decodes the
// lengths of the literal and distance codes.
void DynamicBlock(BitReader& br, std::vector<unsigned char>& out) {
  const int nlen = br.Bits(5) + 257;
  const int ndist = br.Bits(5) + 1;
  const int ncode = br.Bits(4) + 4;
  if (nlen > 286 || ndist > 30) Fail("a block has too many codes");
  static constexpr std::array<std::uint8_t, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::array<std::uint8_t, 320> lengths{};
  for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<std::uint8_t>(br.Bits(3));
  Huffman lencode, distcode;
  if (!Build(lencode, lengths.data(), 19)) Fail("a code length code is damaged");
  int index = 0;
  // Both sets of lengths form one run of at most 286 + 30 = 316, because a repeat may cross from
  // one into the other; they are split at nlen afterwards.
  while (index < nlen + ndist) {
    int sym = Decode(br, lencode);
    if (sym < 16) {
      lengths[index++] = static_cast<std::uint8_t>(sym);
      continue;
    }
    // 16 repeats the previous length 3 to 6 times; 17 writes 3 to 10 zeros and 18 writes 11 to
    // 138.
    std::uint8_t len = 0;
    int repeat;
    if (sym == 16) {
      if (index == 0) Fail("a repeat has nothing to repeat");
      len = lengths[index - 1];
      repeat = 3 + br.Bits(2);
    } else if (sym == 17) {
      repeat = 3 + br.Bits(3);
    } else {
      repeat = 11 + br.Bits(7);
    }
    if (index + repeat > nlen + ndist) Fail("code lengths run past their count");
    while (repeat--) lengths[index++] = len;
  }
  if (lengths[256] == 0) Fail("a block has no end code");
  // This overwrites the small code, so all lengths must have been read.
  if (!Build(lencode, lengths.data(), nlen)) Fail("a literal code is damaged");
  if (!Build(distcode, lengths.data() + nlen, ndist)) Fail("a distance code is damaged");
  Codes(br, out, lencode, distcode);
}

// b sums the successive values of a, which makes the result depend on byte order. Empty data gives
// 1.
std::uint32_t Adler32(std::span<const unsigned char> data) {
  std::uint32_t a = 1, b = 0;
  std::size_t i = 0;
  while (i < data.size()) {
    // 5552 bytes keep b below 2^32 before the reduction.
    const std::size_t end = std::min(data.size(), i + 5552);
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

const std::array<std::uint32_t, 256>& CrcTable() {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Inverting at both ends lets a CRC continue: passing the result for x as crc while reading y
// gives the CRC of x followed by y.
std::uint32_t Crc32(std::span<const unsigned char> data, std::uint32_t crc = 0) {
  const auto& t = CrcTable();
  crc = ~crc;
  for (unsigned char b : data) crc = t[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void PutBe32(std::vector<unsigned char>& out, std::uint32_t v) {
  // s is signed so that it can fall below 0 and end the loop.
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// Picks the neighbour nearest to a + b - c. Ties go to a, then b, and that order must stay or
// decoded rows change. For 50, 60, 50 the estimate is 60, so b wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::vector<unsigned char> Inflate(std::span<const unsigned char> z) {
  if (z.size() < 6) Fail("the compressed data is too short");
  // The two bytes read as one number must divide by 31, as 78 01 does (30721 = 31 * 991). Bit 0x20
  // would call for a preset dictionary.
  if ((z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20)) Fail("not a zlib stream");
  BitReader br(z.subspan(2));
  std::vector<unsigned char> out;
  out.reserve(z.size() * 4);
  int last;
  do {
    last = br.Bits(1);
    switch (br.Bits(2)) {
      case 0: {
        br.AlignToByte();
        const auto head = br.Bytes(4);
        const unsigned len = head[0] | (head[1] << 8), nlen = head[2] | (head[3] << 8);
        // The length comes twice, the second time inverted: 05 00 goes with FA FF.
        if (len != (~nlen & 0xFFFF)) Fail("a stored block's length is damaged");
        const auto bytes = br.Bytes(len);
        out.insert(out.end(), bytes.begin(), bytes.end());
        break;
      }
      case 1: FixedBlock(br, out); break;
      case 2: DynamicBlock(br, out); break;
      default: Fail("a block of unknown kind");
    }
  } while (!last);
  // Bits left in the last byte are padding, so the checksum starts at the next whole byte; the 2
  // is the header br never saw.
  const std::size_t end = 2 + br.pos();
  if (z.size() < end + 4) Fail("the checksum is missing");
  if (Be32(z.data() + end) != Adler32(out)) Fail("the checksum does not match");
  return out;
}

Bitmap DecodePngBuiltin(std::span<const unsigned char> data) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) Fail("not a PNG file");
  std::size_t pos = 8;
  int width = 0, height = 0, depth = 0, colour = -1;
  std::vector<unsigned char> idat;
  std::vector<TColor> palette;
  bool ended = false;
  while (!ended) {
    if (data.size() - pos < 12) Fail("a chunk ends early");
    const std::uint32_t n = Be32(data.data() + pos);
    // Length, type and CRC take 12 bytes. Comparing n with what remains, instead of adding to it,
    // keeps a huge n from wrapping.
    if (n > data.size() - pos - 12) Fail("a chunk ends early");
    const auto typed = data.subspan(pos + 4, 4 + n);  // the type and the body, what the CRC covers
    if (Crc32(typed) != Be32(data.data() + pos + 8 + n)) Fail("a chunk's CRC does not match");
    const std::string type(reinterpret_cast<const char*>(typed.data()), 4);
    const unsigned char* body = typed.data() + 4;
    pos += 12 + n;
    if (type == "IHDR") {
      if (n != 13) Fail("the header is damaged");
      // A size beyond int turns negative and is refused below, as is the 0 left when no header
      // came.
      width = static_cast<int>(Be32(body));
      height = static_cast<int>(Be32(body + 4));
      depth = body[8];
      colour = body[9];
      if (body[10] != 0 || body[11] != 0) Fail("unknown compression or filter method");
      if (body[12] != 0) Fail("interlaced pictures are not read here");
    } else if (type == "PLTE") {
      if (n % 3 != 0 || n > 768) Fail("the palette is damaged");
      for (std::uint32_t i = 0; i < n; i += 3) {
        palette.push_back((TColor{body[i]} << 16) | (TColor{body[i + 1]} << 8) | body[i + 2]);
      }
    } else if (type == "IDAT") {
      idat.insert(idat.end(), body, body + n);
    } else if (type == "IEND") {
      ended = true;
    } else if (!(type[0] & 0x20)) {
      // An upper-case first letter marks a chunk a reader must understand. Others are skipped,
      // tRNS among them, so transparency is dropped.
      Fail("an unknown critical chunk " + type);
    }
  }
  // With at most 16384 each way, the size products below fit even 32 bits.
  if (width <= 0 || height <= 0 || width > (1 << 14) || height > (1 << 14)) Fail("no usable size");
  const bool ok = (colour == 2 && depth == 8) ||
                  ((colour == 0 || colour == 3) && (depth == 1 || depth == 2 || depth == 4 || depth == 8));
  if (!ok) Fail("this kind of picture is not read here");
  if (colour == 3 && palette.empty()) Fail("the palette is missing");

  const int channels = colour == 2 ? 3 : 1;
  const std::size_t bpp = colour == 2 ? 3 : 1;  // bytes a filter looks back
  // Rows are padded to whole bytes: 35 pixels of 4 bits are 140 bits, so 18 bytes. In raw each row
  // has its filter byte in front.
  const std::size_t stride = (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
  const std::vector<unsigned char> raw = Inflate(idat);
  if (raw.size() != (stride + 1) * height) Fail("the pixel data has the wrong size");

  Bitmap b(width, height);
  std::vector<unsigned char> prev(stride, 0), line(stride);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    const int filter = in[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // Neighbours are already decoded bytes: a from this row, up and c from the row above.
      // Outside the picture they count as 0.
      const int a = i >= bpp ? line[i - bpp] : 0;
      const int up = prev[i];
      const int c = i >= bpp ? prev[i - bpp] : 0;
      int v = in[1 + i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += up; break;
        case 3: v += (a + up) / 2; break;
        case 4: v += Paeth(a, up, c); break;
        default: Fail("a row has an unknown filter");
      }
      // Sums wrap at 256: 200 + 100 gives 44.
      line[i] = static_cast<unsigned char>(v);
    }
    TColor* out = b.Pixels().data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (colour == 2) {
        out[x] = (TColor{line[3 * x]} << 16) | (TColor{line[3 * x + 1]} << 8) | line[3 * x + 2];
        continue;
      }
      const std::size_t bit = static_cast<std::size_t>(x) * depth;
      // The leftmost pixel sits in the highest bits. At depth 4, x = 3 is bit 12, the low half of
      // byte 1.
      const int v = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
      if (colour == 3) {
        if (static_cast<std::size_t>(v) >= palette.size()) Fail("a pixel is outside the palette");
        out[x] = palette[v];
      } else {
        // Stretches grey to the full range: at depth 2, value 2 becomes 2 * 255 / 3 = 170.
        const TColor g = static_cast<TColor>(v * 255 / ((1 << depth) - 1));
        out[x] = (g << 16) | (g << 8) | g;
      }
    }
    prev.swap(line);
  }
  return b;
}

std::vector<unsigned char> EncodePngStored(const Bitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  std::vector<unsigned char> raw;
  raw.reserve((static_cast<std::size_t>(w) * 3 + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      const TColor c = bitmap.Pixels()[static_cast<std::size_t>(y) * w + x];
      raw.push_back(static_cast<unsigned char>(c >> 16));
      raw.push_back(static_cast<unsigned char>(c >> 8));
      raw.push_back(static_cast<unsigned char>(c));
    }
  }
  // zlib around stored blocks of at most 65535 bytes.
  std::vector<unsigned char> z{0x78, 0x01};
  std::size_t pos = 0;
  // Runs at least once, so even empty data gets its closing block. 70000 bytes become blocks of
  // 65535 and 4465, and only the last carries the 1.
  do {
    const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
    z.push_back(pos + len == raw.size() ? 1 : 0);
    z.push_back(static_cast<unsigned char>(len));
    z.push_back(static_cast<unsigned char>(len >> 8));
    z.push_back(static_cast<unsigned char>(~len));
    z.push_back(static_cast<unsigned char>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  } while (pos < raw.size());
  PutBe32(z, Adler32(raw));

  std::vector<unsigned char> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&out](const char* type, std::span<const unsigned char> body) {
    PutBe32(out, static_cast<std::uint32_t>(body.size()));
    // Taken after the length is written, because the CRC covers type and body only.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, Crc32(std::span(out).subspan(start)));
  };
  std::vector<unsigned char> ihdr;
  PutBe32(ihdr, static_cast<std::uint32_t>(w));
  PutBe32(ihdr, static_cast<std::uint32_t>(h));
  // 8 bits per sample, colour type 2 (RGB), then compression, filter and interlace methods 0, a
  // combination DecodePngBuiltin accepts.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

}  // namespace qeb
