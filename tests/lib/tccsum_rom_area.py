#!/usr/bin/env python3
"""Filter for tccsum's standard output: rewrites "rom TCC is XXX-YYY" into
"rom area TCC is XXX-YYY", the ROM TCC less the TCC of the image's first
block, so that the expected outputs hold whatever country code table the
build uses.  The first block's TCC is computed here on its own, from the
constants in disktools/country_code.h, the way the image format defines it.

    tccsum IMAGE | tccsum_rom_area.py IMAGE
"""
import pathlib
import re
import sys

HEADER = pathlib.Path(__file__).resolve().parents[2] / "disktools" / "country_code.h"


def constants():
    text = HEADER.read_text()
    table = re.search(r"countryCode\s*=\s*\{([^}]*)\}", text).group(1)
    words = [int(w, 0) for w in re.findall(r"0[xX][0-9a-fA-F]+|\d+", table)]
    xor = int(re.search(r"countCodeXor\s*=\s*(0[xX][0-9a-fA-F]+|\d+)", text).group(1), 0)
    return words, xor


def tcc(data, key):
    total = 0
    for i in range(0, len(data), 2):
        if key > 0xFFF0:
            key = 0
        total = (total + (key ^ (data[i] << 8 | data[i + 1]))) & 0xFFFFFFFF
        key += 1
    return total % 1000000


def first_block_tcc(image):
    block = bytearray(open(image, "rb").read(512))
    words, xor = constants()
    dist = block[488]
    count_code = ((words[dist + 7] - (dist + 1) * 4096) & 0xFFFFFFFF) ^ xor
    block[0:4] = count_code.to_bytes(4, "little")
    block[264:280] = bytes(16)
    return tcc(block[0:232], 0) + tcc(block[256:488], 116)


def main():
    block_tcc = None
    for line in sys.stdin:
        m = re.fullmatch(r"rom TCC is (\d{3})-(\d{3})\n", line)
        if m:
            if block_tcc is None:
                block_tcc = first_block_tcc(sys.argv[1])
            area = (int(m.group(1)) * 1000 + int(m.group(2)) - block_tcc) % 1000000
            line = "rom area TCC is %03d-%03d\n" % (area // 1000, area % 1000)
        sys.stdout.write(line)


if __name__ == "__main__":
    main()
