"""Helpers shared by the content generators in this folder: PNG and text writers and the place of
the content tree. Standard library only, deterministic output (a re-run rewrites identical bytes).

A tool in a sub-folder of tools/ puts tools/ on sys.path before importing this module."""
import math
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


def read_png(path):
    """(w, h, rows) of an 8-bit RGBA or RGB PNG without interlacing (what these tools and the
    game's screenshots write); rows from the top, each a list of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, w = 8, [], 0
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _c, _f, lace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or lace:
                raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing is read")
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat.append(body)
    raw = zlib.decompress(b"".join(idat))
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if bpp == 4:
            rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(w)])
        else:
            rows.append([tuple(line[x * 3:x * 3 + 3]) + (255,) for x in range(w)])
    return w, h, rows


def scale_image(rows, w2, h2):
    """Area-averaged resize (alpha-weighted colour), for pictures and words."""
    h, w = len(rows), len(rows[0])
    out = []
    for y in range(h2):
        sy0, sy1 = y * h / h2, (y + 1) * h / h2
        row = []
        for x in range(w2):
            sx0, sx1 = x * w / w2, (x + 1) * w / w2
            acc = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            yy = int(sy0)
            while yy < sy1 and yy < h:
                fy = min(sy1, yy + 1) - max(sy0, yy)
                xx = int(sx0)
                src = rows[yy]
                while xx < sx1 and xx < w:
                    f = fy * (min(sx1, xx + 1) - max(sx0, xx))
                    r, g, b, a = src[xx]
                    wa = f * a
                    acc[0] += r * wa
                    acc[1] += g * wa
                    acc[2] += b * wa
                    acc[3] += wa
                    area += f
                    xx += 1
                yy += 1
            if acc[3] <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(acc[0] / acc[3] + 0.5), int(acc[1] / acc[3] + 0.5), int(acc[2] / acc[3] + 0.5),
                            min(255, int(acc[3] / area + 0.5))))
        out.append(row)
    return out


# The game's text font, "tex/font/font1" (DejaVu Sans Bold baked by tool_fontbake: white glyphs
# with a dark edge), cut by the same grid the game's texts use (25 columns, row step 0.76, glyph
# height 0.21, first code 33), so words drawn into art look like the game's own texts.
_FONT = {}


def _font_glyphs():
    if _FONT:
        return _FONT
    w, h, rows = read_png(content_path("tex/font/font1.png"))
    cols, v_start, v_size, first = 25, 0.76, 0.21, 33
    for ch in range(33, 127):
        code = ch - first
        row = code // cols
        u0 = code / cols - row
        vt = v_start * row
        vb = vt - v_size
        dv = math.floor(min(vt, vb))
        x0, x1 = round(u0 * w), round((u0 + 1 / cols) * w)
        y0, y1 = round((1 - (vt - dv)) * h), round((1 - (vb - dv)) * h)
        cell = [r[x0:x1] for r in rows[y0:y1]]
        inked = [x for x in range(x1 - x0) if any(r[x][3] > 8 for r in cell)]
        if inked:
            cell = [r[inked[0]:inked[-1] + 1] for r in cell]
        _FONT[chr(ch)] = cell
    return _FONT


def text_image(text, tint=(255, 255, 255)):
    """The words `text` (one line, ASCII) in the game's font at its baked size (52 pixels high),
    the glyphs' white multiplied by tint; rows from the top."""
    glyphs = _font_glyphs()
    height = len(glyphs["A"])
    space, gap = height // 4, -1
    parts = []
    for ch in text:
        if ch == " ":
            parts.append(None)
        elif ch in glyphs:
            parts.append(glyphs[ch])
        else:
            raise ValueError("no glyph for %r in %r" % (ch, text))
    width = sum(space if p is None else len(p[0]) + gap for p in parts) - gap
    img = [[(0, 0, 0, 0)] * max(width, 1) for _ in range(height)]
    x = 0
    for p in parts:
        if p is None:
            x += space
            continue
        for y in range(height):
            dst, src = img[y], p[y]
            for i, (r, g, b, a) in enumerate(src):
                if a and x + i < width:
                    dst[x + i] = over((r * tint[0] // 255, g * tint[1] // 255, b * tint[2] // 255, a), dst[x + i])
        x += len(p[0]) + gap
    return img


def over(top, bottom):
    """top drawn over bottom (straight alpha)."""
    ta = top[3] / 255
    ba = bottom[3] / 255
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple(int((top[i] * ta + bottom[i] * ba * (1 - ta)) / a + 0.5) for i in range(3)) + (int(a * 255 + 0.5),)


def draw_words(img, text, box, tint=(255, 255, 255)):
    """Draws text centred in box = (x, y, w, h) of img (pixels from the top left), as tall as the
    box allows and narrowed to its width."""
    words = text_image(text, tint)
    bx, by, bw, bh = box
    th = bh
    tw = max(1, round(len(words[0]) * th / len(words)))
    if tw > bw:
        th = max(1, round(th * bw / tw))
        tw = bw
    small = scale_image(words, tw, th)
    x0 = bx + (bw - tw) // 2
    y0 = by + (bh - th) // 2
    for y in range(th):
        for x in range(tw):
            px = small[y][x]
            if px[3]:
                img[y0 + y][x0 + x] = over(px, img[y0 + y][x0 + x])
    return img


def read_messages():
    """key -> English text of data/sys/msg (the game's message table)."""
    import xml.etree.ElementTree as ET
    root = ET.parse(content_path("data/sys/msg.xml")).getroot()
    return {m.get("key"): (m.text or "") for m in root}
