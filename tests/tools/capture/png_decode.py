"""Decodes a PNG file whole (chunk CRCs, the zlib stream, every row's filter byte) and prints
"WIDTH HEIGHT CHANNELS" for 8-bit RGB or RGBA pictures; exits 1 on any fault."""
import struct
import sys
import zlib


def main(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(1)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            sys.exit(1)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour = header[:4]
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None:
        sys.exit(1)
    raw = zlib.decompress(idat)
    stride = 1 + width * channels
    if len(raw) != stride * height or any(raw[row * stride] > 4 for row in range(height)):
        sys.exit(1)
    print(width, height, channels)


main(sys.argv[1])
