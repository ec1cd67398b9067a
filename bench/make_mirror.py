#!/usr/bin/python3
"""Fills a folder with a mirror for update_bench.sh: random .vdb files and drweb32.lst.

Usage: make_mirror.py DIR [SMALL_COUNT] [LARGE_COUNT]

SMALL_COUNT files of 10-90 KB (the usual base size) and LARGE_COUNT of 1-4 MB (the few
big ones a real mirror has). Sizes and content come from a fixed seed so every run of the
benchmark moves the same bytes. Prints the total size in bytes.
"""
import os
import random
import sys
import zlib


def main() -> int:
    folder = sys.argv[1]
    small = int(sys.argv[2]) if len(sys.argv) > 2 else 290
    large = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    rng = random.Random(433)
    os.makedirs(folder, exist_ok=True)

    sizes = [rng.randint(10 * 1024, 90 * 1024) for _ in range(small)]
    sizes += [rng.randint(1 << 20, 4 << 20) for _ in range(large)]
    # Spread the big files among the small ones so neither end of the list is special.
    rng.shuffle(sizes)

    lines = ["[DrWebUpdateList]", "[433]"]
    total = 0
    for index, size in enumerate(sizes):
        name = f"drw{50001 + index}.vdb"
        data = rng.randbytes(size)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
        lines.append(f"+{name}, {zlib.crc32(data) & 0xFFFFFFFF:08X}")
        total += size
    lines.append("[DrWebUpdateListEnd]")

    # The list's line ends are CR LF, as on the real mirrors.
    with open(os.path.join(folder, "drweb32.lst"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    print(total)
    return 0


if __name__ == "__main__":
    sys.exit(main())
