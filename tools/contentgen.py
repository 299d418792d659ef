"""Helpers shared by the content generators in this folder: PNG and text writers and the place of
the content tree. Standard library only, deterministic output (a re-run rewrites identical bytes).

A tool in a sub-folder of tools/ puts tools/ on sys.path before importing this module."""
import os
import struct
import zlib

# <repository>/content, taken from this file's place so the tools run from anywhere.
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def content_path(rel):
    """The path of the content file `rel` (relative to content/, with its extension)."""
    return os.path.join(CONTENT, rel)


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(w, h, rows, level=9):
    """An RGBA8 PNG; rows from the top, each a sequence of (r, g, b, a) bytes, no filtering."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(raw, level)) + _chunk(b"IEND", b""))


def write_bytes(path, data):
    """Writes data to path, making its folders."""
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_text(path, text):
    """Writes text as UTF-8 with "\\n" line ends, making its folders."""
    write_bytes(path, text.encode("utf-8"))


def write_png(path, w, h, rows, level=9):
    write_bytes(path, png_bytes(w, h, rows, level))


def write_content(rel, data):
    """Writes text or bytes to the content file `rel`."""
    if isinstance(data, bytes):
        write_bytes(content_path(rel), data)
    else:
        write_text(content_path(rel), data)


def write_content_png(rel, w, h, rows, level=9):
    write_png(content_path(rel), w, h, rows, level)
