"""The score file's layout, for the replay tests' setup and check steps:
python3 score_file.py write PATH JSON  |  python3 score_file.py read PATH"""
import json
import struct
import sys

NAME_OFFSET = 0x35


def encode(t, header=bytes([9, 8, 7, 6, 5, 4])):
    entries = t["entries"]
    names = [e["name"].encode("cp1252") for e in entries]
    b = bytearray(header)
    b.append(len(entries))
    for e in entries:
        b += struct.pack("<i", e["score"])
    for e in entries:
        b.append(e["level"])
    for n in names:
        b.append(len(n))
        b += bytes((c + NAME_OFFSET) % 256 for c in n)

    def filler(k):
        for n in reversed(names):
            if len(n) > k:
                return (n[k] + NAME_OFFSET) % 256
        return header[k]

    b += bytes(filler(k) for k in range(3))
    checksum = t.get("checksum", sum(e["score"] + e["level"] for e in entries) % 2**32)
    b += struct.pack("<I", checksum)
    b += bytes([t["sound"], t["automove"]]) + struct.pack("<I", t["word"])
    b += bytes(filler(k) for k in range(4))
    return bytes(b)


def decode(b):
    n = b[6]
    pos = 7
    scores = list(struct.unpack_from("<%di" % n, b, pos))
    pos += 4 * n
    levels = list(b[pos:pos + n])
    pos += n
    entries = []
    for i in range(n):
        length = b[pos]
        name = bytes((c - NAME_OFFSET) % 256 for c in b[pos + 1:pos + 1 + length]).decode("cp1252")
        pos += 1 + length
        entries.append({"name": name, "score": scores[i], "level": levels[i]})
    pos += 3
    checksum, sound, automove, word = struct.unpack_from("<IBBI", b, pos)
    assert len(b) == pos + 14, "length %d, expected %d" % (len(b), pos + 14)
    assert checksum == sum(e["score"] + e["level"] for e in entries) % 2**32, "checksum"
    return {"entries": entries, "sound": sound, "automove": automove, "word": word}


if __name__ == "__main__":
    if sys.argv[1] == "write":
        with open(sys.argv[2], "wb") as f:
            f.write(encode(json.loads(sys.argv[3])))
    else:
        with open(sys.argv[2], "rb") as f:
            print(json.dumps(decode(f.read()), sort_keys=True, ensure_ascii=False))
