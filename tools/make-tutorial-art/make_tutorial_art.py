#!/usr/bin/env python3
"""Writes the presentation art made here (no outside art): the go-on arrow, the skill glow, the
"STAGE" word of the stage banner and its flash clip, the animated ending scene and the icons of
the special skills that reward events grant. Deterministic: re-running rewrites identical
files. Run from anywhere: paths are taken from this file's place."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from contentgen import write_content as write, write_content_png as write_png  # noqa: E402


def arrow(w, h):
    """A yellow arrow pointing right (rows top to bottom) with a dark rim."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            v = abs(y - (h - 1) / 2) / (h / 2)  # 0 at the middle row
            head_start = w * 0.55
            inside_shaft = x < head_start and v < 0.35 and x > w * 0.05
            inside_head = x >= head_start and v < (w - 1 - x) / (w - head_start)
            rim_shaft = x < head_start and v < 0.45 and x > w * 0.02
            rim_head = x >= head_start - 2 and v < (w + 2 - x) / (w - head_start) * 1.0 and x < w
            if inside_shaft or inside_head:
                row.append((255, 214, 40, 255))
            elif rim_shaft or rim_head:
                row.append((60, 30, 0, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def glow(n):
    """A soft ring of light, bright at the rim and fading to the middle and outside."""
    rows = []
    c = (n - 1) / 2
    for y in range(n):
        row = []
        for x in range(n):
            d = math.hypot(x - c, y - c) / c
            a = max(0.0, 1 - abs(d - 0.75) / 0.25) if d <= 1 else 0.0
            a = max(a, 0.35 * max(0.0, 1 - d))
            row.append((255, 240, 160, int(255 * a)))
        rows.append(row)
    return rows


# 5 x 7 letters, enough for the banner's word.
LETTERS = {
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
}


def word(text, cell):
    """The word in blocky letters of cell-pixel squares, white with a dark outline."""
    lw = 6 * cell
    w = lw * len(text) + 2 * cell
    h = 9 * cell
    on = [[False] * w for _ in range(h)]
    for i, ch in enumerate(text):
        for ry, line in enumerate(LETTERS[ch]):
            for rx, bit in enumerate(line):
                if bit == "1":
                    for yy in range(cell):
                        for xx in range(cell):
                            on[cell + ry * cell + yy][cell + i * lw + rx * cell + xx] = True
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if on[y][x]:
                row.append((255, 255, 255, 255))
            elif any(on[yy][xx] for yy in range(max(0, y - 2), min(h, y + 3))
                     for xx in range(max(0, x - 2), min(w, x + 3))):
                row.append((20, 20, 60, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows, w, h


def gui_quad(name, comment, half_w, half_h, tex, extra=""):
    # GUI +x is the screen's left: u 0 sits at +x.
    return f"""<model>
  <!-- {comment} -->
  <node name="{name}" layer="8">{extra}
    <mesh vertices="{half_w} {half_h} 0  {-half_w} {half_h} 0  {-half_w} {-half_h} 0  {half_w} {-half_h} 0" uv="0 1  1 1  1 0  0 0"
          triangles="0 1 2  0 2 3" tex="{tex}"/>
  </node>
</model>
"""


def main():
    write_png("tex/gui/go_next.png", 64, 40, arrow(64, 40))
    write("gui/go_next.model", gui_quad("go_next", "The go-on arrow, pointing to the screen's right; mirrored for the left.",
                                        0.03, 0.019, "tex/gui/go_next"))
    write_png("tex/gui/get_eff.png", 64, 64, glow(64))
    write("gui/get_eff.model", gui_quad("get_eff", "The glow of a new skill; its scale sets its size.",
                                        0.25, 0.25, "tex/gui/get_eff"))
    rows, w, h = word("STAGE", 4)
    write_png("tex/gui/stage_txt.png", w, h, rows)
    write("gui/stage_txt.model", gui_quad("stage_txt", "The word of the stage-number banner.",
                                          round(0.03 * w / h, 4), 0.03, "tex/gui/stage_txt"))
    # Three quick blinks of the banner, scale pulses that any material shows.
    keys = "".join(f'<key t="{t:.2f}" v="{v}"/> ' for t, v in
                   [(0, 1), (0.08, 1.25), (0.16, 1), (0.32, 1.25), (0.40, 1), (0.56, 1.25), (0.64, 1)])
    write("mot/flash.clip", f"""<clip length="0.64" wrap="once">
  <track node="" prop="scale.y">
    {keys.strip()}
  </track>
</clip>
""")
    ending()
    skill_icons()


# The special skills of the fighters outside the roster, by fighter, with the fighter's colour (the
# roster's icons come from tools/make-fighter-content).
SKILLS = {
    (120, 150, 170): ["robot_missile", "robot_beam", "wand_of_god"],
    (210, 50, 60): ["apple_throw", "apple_strew", "apple_fall"],
}


def skill_icon(n, colour, rank):
    """A framed tile in the fighter's colour with one to three light bars for the skill's rank."""
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            edge = min(x, y, n - 1 - x, n - 1 - y)
            if edge < 2:
                row.append((30, 25, 20, 255))
                continue
            k = 0.6 + 0.4 * (1 - y / n)
            c = tuple(int(v * k) for v in colour) + (255,)
            bar = -1
            for b in range(rank + 1):
                top = n // 2 - (rank + 1) * 4 + b * 8
                if top <= y < top + 5 and n // 4 <= x < n - n // 4:
                    bar = b
            row.append((255, 250, 235, 255) if bar >= 0 else c)
        rows.append(row)
    return rows


def skill_icons():
    for colour, keys in SKILLS.items():
        for rank, key in enumerate(keys):
            write_png(f"tex/skill/icon/{key}.png", 32, 32, skill_icon(32, colour, rank))


def sky(w, h):
    """A night sky fading to a warm horizon, with a few fixed stars."""
    rows = []
    for y in range(h):
        k = y / (h - 1)
        c = (int(20 + 200 * k ** 2), int(20 + 110 * k ** 2), int(60 + 40 * k), 255)
        rows.append([c] * w)
    for i in range(40):
        x, y = (i * 37) % w, (i * 23) % (h // 2)
        rows[y][x] = (255, 255, 230, 255)
    return rows


def ending():
    write_png("tex/event/ending_sky.png", 64, 32, sky(64, 32))
    write_png("tex/event/ending_ground.png", 8, 8, [[(40, 70, 40, 255)] * 8 for _ in range(8)])
    length = 24.0
    write("mot/event/ending/ending.clip", f"""<clip length="{length}" wrap="once">
  <track node="chr_root" prop="pos.x">
    <key t="0" v="0.12"/> <key t="{length * 0.8}" v="-0.02"/> <key t="{length}" v="-0.02"/>
  </track>
  <track node="sky" prop="pos.y">
    <key t="0" v="0.05"/> <key t="{length}" v="0.0"/>
  </track>
</clip>
""")
    write("model/event/ending.model", f"""<model>
  <!-- The ending scene: the sky drifts while the fighter in chr_root walks to the middle. -->
  <node name="ending">
    <anim default="ending" clips="mot/event/ending/ending"/>
    <node name="sky" pos="0 0.05 0.5">
      <quad size="0.8 0.4" tex="tex/event/ending_sky"/>
    </node>
    <node name="ground" pos="0 -0.02 0.4">
      <quad size="0.8 0.06" pivot="0.5 1" tex="tex/event/ending_ground"/>
    </node>
    <node name="chr_root" pos="0.12 0 0">
      <node name="dummy">
        <quad size="0.02 0.04" pivot="0.5 0" color="1 1 1 0.5"/>
      </node>
    </node>
  </node>
</model>
""")


if __name__ == "__main__":
    main()
