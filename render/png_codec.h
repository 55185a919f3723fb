#pragma once
// PNG in and out without a library: a small inflate for the pictures the
// game carries and a writer of uncompressed (stored) zlib data for shots.
// It serves the builds where libpng is not at hand, the browser's above all.
#include <cstdint>
#include <span>
#include <vector>

#include "render/canvas.h"

namespace qeb {

// Decodes 8-bit RGB, grey of 1 to 8 bits and palette pictures of 1 to 8
// bits, not interlaced, into 0xRRGGBB pixels: every kind the game's
// generators write. Throws PngError for anything damaged or of another kind.
Bitmap DecodePngBuiltin(std::span<const unsigned char> data);

// A valid 8-bit RGB PNG file of the bitmap, its pixels stored uncompressed.
std::vector<unsigned char> EncodePngStored(const Bitmap& bitmap);

// The raw bytes of a zlib stream (RFC 1950 around RFC 1951). Throws
// PngError when the stream is damaged or its checksum does not match.
std::vector<unsigned char> Inflate(std::span<const unsigned char> zlib_stream);

}  // namespace qeb
