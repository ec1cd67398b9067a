#!/usr/bin/env python3
"""Each rendered icon is a PNG of the size its folder names.

Usage: icon_sizes.py ICON_FOLDER SIZES (joined by ":", as 16:32:48)
"""
import os
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(path):
    """Width and height from the IHDR chunk, which a valid PNG has first."""
    with open(path, "rb") as png:
        head = png.read(24)
    if len(head) < 24 or head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def main(folder, sizes):
    failures = []
    for size in map(int, sizes.split(":")):
        path = os.path.join(folder, f"{size}x{size}", "vexbase.png")
        if not os.path.isfile(path):
            failures.append(f"нет файла {path}")
            continue
        found = png_size(path)
        if found is None:
            failures.append(f"{path} не является файлом PNG")
        elif found != (size, size):
            failures.append(f"{path}: размер {found[0]}x{found[1]}, ожидался {size}x{size}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
