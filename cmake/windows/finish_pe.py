#!/usr/bin/env python3
"""Post-link step for the Windows executable: sets the file characteristics to exactly
"executable image, large-address aware" (ld adds flags of its own) and writes the checksum.

finish_pe.py FILE.exe
"""

import struct
import sys

CHARACTERISTICS = 0x0022  # IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_LARGE_ADDRESS_AWARE


def pe_checksum(image: bytes, checksum_offset: int) -> int:
    """The image checksum: a folded 16-bit sum of the file, its own field read as zero, plus
    the file's length."""
    data = image[:checksum_offset] + b"\0\0\0\0" + image[checksum_offset + 4:]
    if len(data) % 2:
        data += b"\0"
    total = 0
    for (word,) in struct.iter_unpack("<H", data):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return (total & 0xFFFF) + len(image)


def main() -> None:
    path = sys.argv[1]
    with open(path, "rb") as f:
        image = bytearray(f.read())
    if image[:2] != b"MZ":
        sys.exit(f"{path}: not a PE file")
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{path}: no PE signature")
    file_header = pe + 4
    struct.pack_into("<H", image, file_header + 18, CHARACTERISTICS)
    optional_header = file_header + 20
    checksum_offset = optional_header + 64
    struct.pack_into("<I", image, checksum_offset, pe_checksum(bytes(image), checksum_offset))
    with open(path, "wb") as f:
        f.write(image)


if __name__ == "__main__":
    main()
