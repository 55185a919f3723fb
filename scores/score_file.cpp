#include "scores/score_file.h"

#include <algorithm>
#include <cstring>

namespace qeb {
namespace {

constexpr std::size_t kMaxNameBytes = 255;  // the record's length is one byte

std::size_t EntriesOf(const ScoreFileData& data) {
  return std::min<std::size_t>(data.Count, kScoreFileSlots);
}

std::size_t StoredLength(const std::string& name) { return std::min(name.size(), kMaxNameBytes); }

void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Byte k (0 to 3) of the filler and of the trailer. They carry nothing; they
// repeat the start of the last name long enough to have a byte k, so that
// the end of the file looks like the rest of it, or else a header byte.
std::uint8_t FillerByte(const ScoreFileData& data, const ScoreHeader& header, std::size_t k) {
  for (std::size_t i = EntriesOf(data); i >= 1; --i) {
    const std::string& name = data.Names[i];
    if (StoredLength(name) > k) {
      return static_cast<std::uint8_t>(static_cast<std::uint8_t>(name[k]) + kNameOffset);
    }
  }
  return header[k];
}

// Hands out the file's bytes in order. A read that finds fewer bytes than
// it asks for takes those and leaves the rest of its destination alone.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  std::size_t Read(std::uint8_t* dest, std::size_t n) {
    const std::size_t k = std::min(n, Remaining());
    if (k > 0) std::memcpy(dest, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
  }

  void Skip(std::size_t n) { pos_ += std::min(n, Remaining()); }

  void ReadByte(std::uint8_t& v) { Read(&v, 1); }

  void ReadBool(bool& v) {
    std::uint8_t b = v ? 1 : 0;
    ReadByte(b);
    v = b != 0;
  }

  // Little-endian; a value the file holds only part of keeps its other bytes.
  void ReadLE32(std::uint32_t& v) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    Read(b, 4);
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[i]) << (8 * i);
  }

  void ReadLE32(std::int32_t& v) {
    auto u = static_cast<std::uint32_t>(v);
    ReadLE32(u);
    v = static_cast<std::int32_t>(u);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::uint32_t ScoreChecksum(const ScoreFileData& data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 1; i <= EntriesOf(data); ++i) {
    sum += static_cast<std::uint32_t>(data.Values[i]) + data.Levels[i];
  }
  return sum;
}

std::vector<std::uint8_t> EncodeScoreFile(const ScoreFileData& data, const ScoreHeader& header) {
  const std::size_t n = EntriesOf(data);
  std::vector<std::uint8_t> out;
  out.reserve(24 + 5 * n + n * kMaxNameBytes);

  out.insert(out.end(), header.begin(), header.end());
  out.push_back(static_cast<std::uint8_t>(n));
  for (std::size_t i = 1; i <= n; ++i) PutLE32(out, static_cast<std::uint32_t>(data.Values[i]));
  for (std::size_t i = 1; i <= n; ++i) out.push_back(data.Levels[i]);
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t len = StoredLength(data.Names[i]);
    out.push_back(static_cast<std::uint8_t>(len));
    for (std::size_t j = 0; j < len; ++j) {
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(data.Names[i][j]) + kNameOffset));
    }
  }
  for (std::size_t k = 0; k < 3; ++k) out.push_back(FillerByte(data, header, k));
  PutLE32(out, ScoreChecksum(data));
  out.push_back(data.SoundOn ? 1 : 0);
  out.push_back(data.AutoMove ? 1 : 0);
  PutLE32(out, data.StoredWord);
  for (std::size_t k = 0; k < 4; ++k) out.push_back(FillerByte(data, header, k));
  return out;
}

ScoreFileStatus DecodeScoreFile(std::span<const std::uint8_t> bytes, ScoreFileData& data) {
  ByteReader in(bytes);
  ScoreFileStatus status = ScoreFileStatus::Valid;
  auto damaged = [&status](ScoreFileStatus s) {
    if (status == ScoreFileStatus::Valid) status = s;
  };

  in.Skip(kScoreHeaderBytes);

  // The table has seven slots. A larger count cannot come from this game;
  // the file is taken as damaged, its first seven entries are read from
  // where that count puts them, and the rest are passed over, so nothing is
  // ever written past the seventh slot.
  std::uint8_t count = data.Count;
  in.ReadByte(count);
  const std::size_t n = count;
  if (n > kScoreFileSlots) damaged(ScoreFileStatus::CountAboveSlots);
  const std::size_t kept = std::min<std::size_t>(n, kScoreFileSlots);
  data.Count = static_cast<std::uint8_t>(kept);

  for (std::size_t i = 1; i <= n; ++i) {
    if (i <= kept) {
      in.ReadLE32(data.Values[i]);
    } else {
      in.Skip(4);
    }
  }
  for (std::size_t i = 1; i <= n; ++i) {
    if (i <= kept) {
      in.ReadByte(data.Levels[i]);
    } else {
      in.Skip(1);
    }
  }

  // A name is read whole, whatever its length byte says (up to 255 bytes,
  // more than name entry can type); a record cut off by the end of the
  // file makes the file damaged.
  for (std::size_t i = 1; i <= n; ++i) {
    if (in.Remaining() < 1) {
      damaged(ScoreFileStatus::NamesPastEnd);
      break;
    }
    std::uint8_t len = 0;
    in.ReadByte(len);
    if (in.Remaining() < len) damaged(ScoreFileStatus::NamesPastEnd);
    if (i > kept) {
      in.Skip(len);
      continue;
    }
    std::uint8_t buf[256];
    const std::size_t got = in.Read(buf, len);
    std::string name(got, '\0');
    for (std::size_t j = 0; j < got; ++j) {
      name[j] = static_cast<char>(static_cast<std::uint8_t>(buf[j] - kNameOffset));
    }
    data.Names[i] = std::move(name);
  }

  in.Skip(3);  // filler

  if (in.Remaining() < 4) {
    // Without a whole checksum there is nothing that vouches for the table.
    damaged(ScoreFileStatus::ChecksumMismatch);
  } else {
    std::uint32_t stored = 0;
    in.ReadLE32(stored);
    if (stored != ScoreChecksum(data)) damaged(ScoreFileStatus::ChecksumMismatch);
  }

  in.ReadBool(data.SoundOn);
  in.ReadBool(data.AutoMove);
  in.ReadLE32(data.StoredWord);
  // The trailer is never read.
  return status;
}

}  // namespace qeb
