#!/usr/bin/env python3
"""Drives the X display that Wine draws on, as a user would: clicks, typing
and screenshots (PNG), through Xlib and the XTEST extension.

  xdrive.py shot FILE.png           the whole screen
  xdrive.py click X Y               left button at (X, Y)
  xdrive.py type TEXT               ASCII text on a US keyboard
  xdrive.py key NAME                one key by its X name (Return, Tab, ...)
  xdrive.py wait-change SECONDS     until the screen differs from now (exit 1 if not)
  xdrive.py wait-steady SECONDS     until the screen stays the same for 2 s
  xdrive.py pixel X Y               prints the colour at (X, Y) as RRGGBB
"""
import ctypes
import struct
import sys
import time
import zlib

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage = None  # a macro; the image is left to the process's end

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("xdrive: no X display")
root = x11.XDefaultRootWindow(display)
width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)

SHIFTED = {"@": "2", "_": "minus", "!": "1", "#": "3", "$": "4", "%": "5", "&": "7",
           "*": "8", "(": "9", ")": "0", "+": "equal", ":": "semicolon", "?": "slash"}
NAMES = {"-": "minus", ".": "period", " ": "space", "/": "slash", "=": "equal",
         ";": "semicolon", ",": "comma"}


def screen():
    image = x11.XGetImage(display, root, 0, 0, width, height, 0xFFFFFFFF, 2).contents
    size = image.bytes_per_line * image.height
    return bytes(ctypes.cast(image.data, ctypes.POINTER(ctypes.c_ubyte * size)).contents), image.bytes_per_line


def write_png(path):
    data, stride = screen()
    rows = bytearray()
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        rows.append(0)
        # BGRX to RGB
        pixels = bytearray(width * 3)
        pixels[0::3] = row[2::4]
        pixels[1::3] = row[1::4]
        pixels[2::3] = row[0::4]
        rows += pixels

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        out.write(chunk(b"IEND", b""))


def key(name, shift=False):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    if not code:
        sys.exit("xdrive: no key " + name)
    shift_code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(b"Shift_L"))
    if shift:
        xtst.XTestFakeKeyEvent(display, shift_code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    if shift:
        xtst.XTestFakeKeyEvent(display, shift_code, 0, 0)
    x11.XSync(display, 0)
    time.sleep(0.05)


def main(args):
    command = args[0]
    if command == "shot":
        write_png(args[1])
    elif command == "click":
        x, y = int(args[1]), int(args[2])
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        x11.XSync(display, 0)
        time.sleep(0.2)
        xtst.XTestFakeButtonEvent(display, 1, 1, 0)
        x11.XSync(display, 0)
        time.sleep(0.1)
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        x11.XSync(display, 0)
    elif command == "type":
        for char in args[1]:
            if char in SHIFTED:
                key(SHIFTED[char], shift=True)
            elif char.isupper():
                key(char.lower(), shift=True)
            else:
                key(NAMES.get(char, char))
    elif command == "key":
        key(args[1])
    elif command == "pixel":
        data, stride = screen()
        offset = int(args[2]) * stride + int(args[1]) * 4
        print("%02x%02x%02x" % (data[offset + 2], data[offset + 1], data[offset]))
    elif command == "wait-change":
        before = screen()[0]
        deadline = time.time() + float(args[1])
        while time.time() < deadline:
            time.sleep(0.5)
            if screen()[0] != before:
                return 0
        return 1
    elif command == "wait-steady":
        deadline = time.time() + float(args[1])
        last, since = screen()[0], time.time()
        while time.time() < deadline:
            time.sleep(0.5)
            now = screen()[0]
            if now != last:
                last, since = now, time.time()
            elif time.time() - since >= 2:
                return 0
        return 1
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
