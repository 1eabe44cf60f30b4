#!/usr/bin/python3
"""Takes a screenshot of an X display and checks that colours are on it.

    screen_check.py OUT.png R,G,B:MIN [R,G,B:MIN ...]

Reads the root window of $DISPLAY (Xvfb, 24-bit TrueColor) through libX11,
writes it to OUT.png and counts the pixels of each colour; ends with 1 when a
colour has fewer than MIN pixels. Only Debian's python3 and libX11 are used.
"""

import ctypes
import ctypes.util
import struct
import sys
import zlib


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def grab():
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x.XOpenDisplay(None)
    if not display:
        raise SystemExit("cannot open the X display")
    w, h = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)
    image = x.XGetImage(display, x.XDefaultRootWindow(display), 0, 0, w, h, 0xFFFFFFFF, 2)
    img = image.contents
    if img.bits_per_pixel != 32:
        raise SystemExit("expected 32 bits per pixel, got %d" % img.bits_per_pixel)
    raw = ctypes.string_at(img.data, img.bytes_per_line * h)
    rows = []
    for y in range(h):
        line = raw[y * img.bytes_per_line: y * img.bytes_per_line + 4 * w]
        rgb = bytearray(3 * w)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX
        rows.append(bytes(rgb))
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    w, h, rows = grab()
    write_png(sys.argv[1], w, h, rows)
    counts = {}
    for r in rows:
        for i in range(0, len(r), 3):
            key = r[i:i + 3]
            counts[key] = counts.get(key, 0) + 1
    failed = 0
    for wanted in sys.argv[2:]:
        colour, minimum = wanted.split(":")
        rgb = bytes(int(c) for c in colour.split(","))
        n = counts.get(rgb, 0)
        ok = n >= int(minimum)
        failed += not ok
        print("%s %s: %d pixels (at least %s)" % ("ok  " if ok else "FAIL", colour, n, minimum))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
