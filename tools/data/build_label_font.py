#!/usr/bin/env python3
"""Builds the map label font files in assets/fonts/ from @fontsource/barlow-semi-condensed (OFL).

The fontsource subsets name every weight as a family of its own ("Barlow Semi Condensed
SemiBold", style "Regular"), so a request for the family "Barlow Semi Condensed" at weight 600
would get the regular face, synthetically emboldened. This rewrites the family and style names
(name IDs 1 and 2) so that all weights form one family. The font has no Reserved Font Name, so
the OFL allows the renamed files.

Usage: tools/data/build_label_font.py [REPO_ROOT]   (needs npm and woff2_decompress)
"""
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

FAMILY = "Barlow Semi Condensed"
WEIGHTS = {400: "Regular", 500: "Medium", 600: "SemiBold"}


def checksum(data: bytes) -> int:
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def rename(font: bytes, style: str) -> bytes:
    num_tables = struct.unpack(">H", font[4:6])[0]
    directory = {}
    for i in range(num_tables):
        entry = 12 + 16 * i
        tag, _, offset, length = struct.unpack(">4sIII", font[entry:entry + 16])
        directory[tag] = (entry, offset, length)

    _, name_offset, name_length = directory[b"name"]
    name = font[name_offset:name_offset + name_length]
    _, count, string_offset = struct.unpack(">HHH", name[:6])
    records = []
    for i in range(count):
        record = struct.unpack(">HHHHHH", name[6 + 12 * i:18 + 12 * i])
        platform, encoding, language, name_id, length, offset = record
        text = name[string_offset + offset:string_offset + offset + length]
        if name_id in (1, 2):
            value = FAMILY if name_id == 1 else style
            text = value.encode("utf-16-be" if platform in (0, 3) else "latin-1")
        records.append((platform, encoding, language, name_id, text))

    strings = b""
    packed = b""
    for platform, encoding, language, name_id, text in records:
        packed += struct.pack(">HHHHHH", platform, encoding, language, name_id, len(text),
                              len(strings))
        strings += text
    new_name = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records)) + packed + strings

    # Append the new table at the end and point the directory at it.
    out = bytearray(font + b"\0" * (-len(font) % 4))
    new_offset = len(out)
    out += new_name + b"\0" * (-len(new_name) % 4)
    entry = directory[b"name"][0]
    struct.pack_into(">III", out, entry + 4, checksum(new_name), new_offset, len(new_name))

    # The head table's adjustment makes the whole file sum to 0xB1B0AFBA.
    _, head_offset, _ = directory[b"head"]
    struct.pack_into(">I", out, head_offset + 8, 0)
    struct.pack_into(">I", out, head_offset + 8, (0xB1B0AFBA - checksum(bytes(out))) & 0xFFFFFFFF)
    return bytes(out)


def main() -> None:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    target = root / "assets" / "fonts"
    target.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        subprocess.run(["npm", "pack", "--silent", "@fontsource/barlow-semi-condensed"], cwd=work,
                       check=True, stdout=subprocess.DEVNULL)
        archive = next(work.glob("fontsource-barlow-semi-condensed-*.tgz"))
        subprocess.run(["tar", "xzf", archive.name], cwd=work, check=True)
        package = work / "package"
        for weight, style in WEIGHTS.items():
            woff2 = work / f"{weight}.woff2"
            shutil.copy(package / "files" / f"barlow-semi-condensed-latin-{weight}-normal.woff2",
                        woff2)
            subprocess.run(["woff2_decompress", str(woff2)], check=True,
                           stdout=subprocess.DEVNULL)
            ttf = (work / f"{weight}.ttf").read_bytes()
            (target / f"BarlowSemiCondensed-{style}.ttf").write_bytes(rename(ttf, style))
        shutil.copy(package / "LICENSE", target / "BarlowSemiCondensed-OFL.txt")


if __name__ == "__main__":
    main()
