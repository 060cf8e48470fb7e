#!/usr/bin/env python3
"""Writes the window-writer seed of fuzz_layout_image: a layout holding the
controls the recolouring, strip and sheet writers look for (gradations, display
fields, the spectrum, a lyric display with bitmap properties, the total-time
field, sliders with their parts), parameter bytes and a 48 x 48 window bitmap
painted in the recolouring's key colours, packed as
[u16 layout length][layout][64 parameters][bitmap].

Usage: make_writer_seed.py OUTPUT_FILE
"""
import struct
import sys

LAYOUT = """<Skin name="writers">
\t<BitmapList>
\t\t<Bitmaps>
\t\t\t<Bitmap name="bg" x="0" y="0" width="48" height="20" />
\t\t\t<Bitmap name="play" x="0" y="22" width="8" height="6" />
\t\t\t<Bitmap name="PLAY" x="8" y="22" width="8" height="6" />
\t\t\t<Bitmap name="track" x="16" y="22" width="12" height="4" />
\t\t\t<Bitmap name="thumb" x="28" y="22" width="4" height="4" />
\t\t\t<Bitmap name="face" x="0" y="30" width="20" height="6" />
\t\t\t<Bitmap name="MIRSKIN_LYRIC_MAIN" x="20" y="30" width="20" height="6" />
\t\t\t<Bitmap name="MIRSKIN_SPECTRUM" x="0" y="38" width="16" height="8" />
\t\t</Bitmaps>
\t</BitmapList>
\t<ControlList>
\t\t<Control name="Window" type="Frame"><position left="0" top="0" width="48" height="20" /></Control>
\t\t<Control name="Gradation" type="Static"><position left="2" top="2" width="40" height="6" /></Control>
\t\t<Control name="Play" type="Button"><position left="2" top="10" width="8" height="6" /><bitmap bitmap="play" /><bitmap bitmap="PLAY" /></Control>
\t\t<Control name="Seek" type="Slider" drawOutline="true"><position left="12" top="10" width="12" height="4" /><bground bitmap="track" /><thumb bitmap="thumb" /></Control>
\t\t<Control name="Display" type="Static" Color="ff8000"><position left="2" top="14" width="30" height="4" />{props}</Control>
\t\t<Control name="StaticEQName" type="Static"><position left="30" top="2" width="10" height="4" />{props}</Control>
\t\t<Control name="StaticTitle" type="Static"><position left="30" top="8" width="10" height="4" />{props}</Control>
\t\t<Control name="TotalTime" type="Static"><position left="36" top="14" width="10" height="4" />{props}</Control>
\t\t<Control name="Lyric" type="Custom"><position left="0" top="0" width="48" height="20" /><property name="FaceColor[0]" type="bitmap" value="face" /><property name="Background[0]" type="bitmap" value="MIRSKIN_LYRIC_MAIN" /><property name="HighlightColor[0]" type="color" value="000000" /></Control>
\t\t<Control name="Spectrum" type="Custom"><position left="2" top="2" width="16" height="8" />{spectrum}</Control>
\t</ControlList>
</Skin>
"""


def layout_text():
    props = "".join('<property name="p%d" type="color" value="000000" />' % k for k in range(8))
    spectrum = "".join('<colour index="%d" value="ffffff" />' % k for k in range(14))
    spectrum += '<property name="bitmap" type="bitmap" value="MIRSKIN_SPECTRUM" />'
    text = LAYOUT.replace("{props}", props).replace("{spectrum}", spectrum)
    return text.replace("\n", "\r\n").encode("ascii")


def bitmap():
    w, h = 48, 48
    keys = [(255, 255, 255), (0, 0, 0), (255, 0, 0), (128, 0, 0), (0, 128, 0), (0, 0, 128),
            (28, 128, 128), (28, 128, 129), (90, 120, 150)]
    rows = []
    for y in range(h):  # top row first; stored bottom-up below
        row = bytearray()
        for x in range(w):
            r, g, b = keys[(x // 4 + y // 3) % len(keys)]
            row += bytes((b, g, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def main():
    text = layout_text()
    # flags: main only, template on, mini picture shown, gradation list given;
    # skin 48 x 20; then points, moves and the writers' colours.
    params = bytes([0x18, 23, 19, 0, 5, 0, 0, 5, 0]) + bytes((k * 37 + 11) & 0xFF for k in range(55))
    data = struct.pack("<H", len(text)) + text + params[:64] + bitmap()
    with open(sys.argv[1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
