#!/usr/bin/env python3
"""Writes the seed input of fuzz_layout_image: a small valid template layout,
parameter bytes and a 40 x 40 template bitmap with the key colours of the
pixel classes, packed as [u16 layout length][layout][64 parameters][bitmap].

Usage: make_fuzz_seed.py OUTPUT_FILE
"""
import struct
import sys

LAYOUT = """<Skin name="seed">
\t<BitmapList>
\t\t<Bitmaps>
\t\t\t<Bitmap name="play" x="0" y="30" width="8" height="6" />
\t\t\t<Bitmap name="stop" x="8" y="30" width="8" height="6" />
\t\t\t<Bitmap name="vol" x="-24" y="-4" width="8" height="4" />
\t\t\t<Bitmap name="MIRSKIN_SPECTRUM" x="24" y="30" width="16" height="10" />
\t\t</Bitmaps>
\t</BitmapList>
\t<ControlList>
\t\t<Control name="Control" type="Frame"><position left="0" top="0" width="40" height="30" /></Control>
\t\t<Control name="Play" type="Button" group="transport"><position left="2" top="2" width="8" height="6" /><bitmap bitmap="play" /></Control>
\t\t<Control name="Stop" type="Toggle"><position left="-12" top="2" width="8" height="6" /><bitmap bitmap="stop" /></Control>
\t\t<Control name="Volume" type="Slider"><position left="2" top="-8" width="8" height="4" /><bground bitmap="vol" /></Control>
\t\t<Control name="Title" type="Static"><position left="12" top="10" width="10" height="4" visible="false" /></Control>
\t\t<Control name="Spectrum" type="Custom" Color="ff8000"><position left="2" top="12" width="16" height="10" />{children}</Control>
\t</ControlList>
\t<ExtraList>
\t\t<Group name="transport"><position left="1" top="1" width="20" height="8" /></Group>
\t</ExtraList>
</Skin>
"""


def layout_text():
    children = "".join('<colour index="%d" value="ffffff" />' % k for k in range(14))
    children += '<property name="bitmap" type="bitmap" value="MIRSKIN_SPECTRUM" />'
    return LAYOUT.replace("{children}", children).replace("\n", "\r\n").encode("ascii")


def bitmap():
    w, h = 40, 40
    keys = [(255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 0, 255), (90, 120, 150)]
    rows = []
    for y in range(h):  # top row first; stored bottom-up below
        row = bytearray()
        for x in range(w):
            r, g, b = keys[(x * 3 + y * 5) % len(keys)] if y >= 26 else (40, 60, 80)
            row += bytes((b, g, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def main():
    text = layout_text()
    # flags 0 (main only, template on), skin 40 x 30, then points and moves.
    params = bytes([0, 19, 29, 0, 5, 0, 0, 5, 0]) + bytes(range(1, 56))
    data = struct.pack("<H", len(text)) + text + params[:64] + bitmap()
    with open(sys.argv[1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
