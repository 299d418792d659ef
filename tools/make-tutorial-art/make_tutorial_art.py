#!/usr/bin/env python3
"""Writes the presentation art made here (no outside art): the go-on arrow, the skill glow, the
"STAGE" word of the stage banner and its flash clip, the animated ending scene, the icons of
the special skills that reward events grant, the first stage's half-screen overlays, the scroll
board, the reward items (red scroll, throwing star, small chests) and the two throwing weapons
the reward events grant (equipment, skills, icons). Deterministic: re-running rewrites identical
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
    half_screens()
    scroll_board()
    reward_items()
    throwing_weapons()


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
  <!-- The ending scene: the sky drifts while the fighter in chr_root walks to the middle (in front
       of the sky and the ground, which stand in front of the stage). -->
  <node name="ending">
    <anim default="ending" clips="mot/event/ending/ending"/>
    <node name="sky" pos="0 0.05 0.5">
      <quad size="0.8 0.4" tex="tex/event/ending_sky"/>
    </node>
    <node name="ground" pos="0 -0.02 0.4">
      <quad size="0.8 0.06" pivot="0.5 1" tex="tex/event/ending_ground"/>
    </node>
    <node name="chr_root" pos="0.12 0 0.6">
      <node name="dummy">
        <quad size="0.02 0.04" pivot="0.5 0" color="1 1 1 0.5"/>
      </node>
    </node>
  </node>
</model>
""")


def half_screens():
    """Overlays that light the half of the screen to tap. GUI +x is the screen's left; the quad
    reaches far past the screen's edge and is cut by it."""
    for name, sign, what in (("left_screen", 1, "left"), ("right_screen", -1, "right")):
        x0, x1 = 0.0, sign * 2.0
        write(f"gui/{name}.model", f"""<model>
  <!-- Lights the {what} half of the screen (GUI +x is the screen's left) for the attack lessons. -->
  <node name="{name}" layer="8">
    <node name="area">
      <mesh vertices="{x0} 1 0  {x1} 1 0  {x1} -1 0  {x0} -1 0" triangles="0 1 2  0 2 3" color="1 0.9 0.4 0.22"/>
    </node>
    <node name="edge" pos="{sign * 0.002} 0 0.001">
      <mesh vertices="{sign * 0.002} 1 0  {-sign * 0.002} 1 0  {-sign * 0.002} -1 0  {sign * 0.002} -1 0" triangles="0 1 2  0 2 3" color="1 0.95 0.6 0.7"/>
    </node>
  </node>
</model>
""")


def parchment(w, h):
    """A warm paper board with a dark frame and a faint grain."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 2:
                row.append((70, 40, 20, 255))
                continue
            g = ((x * 7 + y * 13) % 11) / 11.0
            k = 0.92 + 0.08 * g - (0.12 if edge < 4 else 0)
            row.append((int(235 * k), int(214 * k), int(170 * k), 235))
        rows.append(row)
    return rows


def scroll_piece(w, h, colour):
    """A rolled scroll standing up: two rods at the ends, the paper between and a ribbon."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            rod = y < 3 or y >= h - 3
            paper = 2 <= x < w - 2
            if rod and 1 <= x < w - 1:
                row.append((90, 50, 25, 255))
            elif not rod and paper:
                if h // 2 - 2 <= y <= h // 2 + 1:
                    row.append(colour + (255,))
                else:
                    shade = 0.85 + 0.15 * (1 - abs(x - w / 2) / (w / 2))
                    row.append((int(250 * shade), int(236 * shade), int(200 * shade), 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


# Six scrolls, each with its ribbon colour; the child names are one letter and the id.
SCROLLS = [("1", (200, 40, 40)), ("2", (40, 120, 210)), ("3", (50, 170, 80)),
           ("4", (220, 180, 40)), ("5", (150, 70, 190)), ("6", (240, 120, 30))]


def scroll_board():
    write_png("tex/gui/collect/board.png", 96, 48, parchment(96, 48))
    write_png("tex/gui/collect/line.png", 32, 4, [[(120, 70, 30, 255)] * 32, [(160, 100, 50, 255)] * 32,
                                                 [(160, 100, 50, 255)] * 32, [(90, 50, 25, 255)] * 32])
    pieces = []
    for i, (sid, colour) in enumerate(SCROLLS):
        write_png(f"tex/gui/collect/scroll_{sid}.png", 12, 24, scroll_piece(12, 24, colour))
        x = 2.0 - i * 0.8  # GUI +x is the screen's left: the first scroll is the leftmost
        pieces.append(f"""      <node name="s{sid}" pos="{x:.2f} -0.25 0.2">
        <quad size="0.5 1.0" tex="tex/gui/collect/scroll_{sid}"/>
      </node>""")
    body = "\n".join(pieces)
    write("gui/collect/scroll.model", f"""<model>
  <!-- The scroll board: the paper ("left"), the cord the scrolls hang on ("line") and one piece
       per scroll under "collect", named "s" + the scroll id. Drawn by the GUI camera. -->
  <node name="scroll" layer="8">
    <node name="left">
      <quad size="5 2.5" tex="tex/gui/collect/board"/>
    </node>
    <node name="line" pos="0 0.3 0.1">
      <quad size="4.6 0.08" tex="tex/gui/collect/line"/>
    </node>
    <node name="collect" pos="0 0 0">
{body}
    </node>
  </node>
</model>
""")


def star(n, blade, hub):
    """A four-bladed throwing star seen flat, with a hole in the middle."""
    rows = []
    c = (n - 1) / 2
    for y in range(n):
        row = []
        for x in range(n):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            reach = c * (0.35 + 0.65 * abs(math.cos(2 * a)) ** 6)
            if r < c * 0.12:
                row.append((0, 0, 0, 0))
            elif r < c * 0.3:
                row.append(hub + (255,))
            elif r <= reach:
                k = 1 - 0.4 * r / c
                row.append(tuple(int(v * k) for v in blade) + (255,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def chest(w, h, is_open):
    """A small wooden chest with an iron band; open, it shows a dark inside and a gold glint."""
    rows = []
    lid = h * 2 // 5
    for y in range(h):
        row = []
        for x in range(w):
            edge = x < 1 or x >= w - 1 or y >= h - 1
            if is_open and y < lid:
                # the lid stands up behind: a thin board at the top, the dark inside below it
                if y < 3 and 1 <= x < w - 1:
                    row.append((110, 65, 30, 255))
                elif y >= lid - 3 and 2 <= x < w - 2:
                    row.append((255, 210, 60, 255) if (x + y) % 5 == 0 else (40, 22, 12, 255))
                else:
                    row.append((0, 0, 0, 0))
                continue
            if edge or y == lid:
                row.append((60, 35, 15, 255))
            elif w // 2 - 1 <= x <= w // 2 and lid - 2 <= y <= lid + 3:
                row.append((220, 200, 90, 255))
            elif abs(x - w // 4) < 1 or abs(x - 3 * w // 4) < 1:
                row.append((150, 150, 160, 255))
            else:
                row.append((150, 90, 40, 255))
        rows.append(row)
    return rows


def reward_items():
    write_png("tex/item/scroll_red.png", 12, 24, scroll_piece(12, 24, (200, 30, 30)))
    write("model/item/scroll_red.model", """<model>
  <!-- The red scroll that rises out of a reward chest. -->
  <node name="scroll_red">
    <quad size="0.014 0.028" tex="tex/item/scroll_red"/>
  </node>
</model>
""")
    write_png("tex/item/syuriken.png", 24, 24, star(24, (200, 205, 215), (60, 60, 70)))
    write("model/item/syuriken.model", """<model>
  <!-- The throwing star that rises at a throwing-weapon reward. -->
  <node name="syuriken">
    <quad size="0.024 0.024" tex="tex/item/syuriken"/>
  </node>
</model>
""")
    write_png("tex/eff/chest_small_close.png", 24, 20, chest(24, 20, False))
    write_png("tex/eff/chest_small_open.png", 24, 20, chest(24, 20, True))
    write("eff/chest_close_small.model", """<model>
  <!-- The closed small chest of the reward events. -->
  <node name="chest_close_small">
    <quad size="0.03 0.025" pivot="0.5 0" tex="tex/eff/chest_small_close"/>
  </node>
</model>
""")
    # The lid's pop when the chest opens; the reward events stop it on the open pose.
    write("mot/eff/chest_open_small/open.clip", """<clip length="0.3" wrap="once">
  <track node="" prop="scale.y">
    <key t="0" v="0.8"/> <key t="0.15" v="1.15"/> <key t="0.3" v="1"/>
  </track>
</clip>
""")
    write("eff/chest_open_small.model", """<model>
  <!-- The opened small chest; it stays on the stage after the reward. -->
  <node name="chest_open_small">
    <anim default="open" clips="mot/eff/chest_open_small/open"/>
    <quad size="0.03 0.025" pivot="0.5 0" tex="tex/eff/chest_small_open"/>
  </node>
</model>
""")


# The throwing weapons of the reward events: equipment of type throw whose skill (special slot
# 5) throws the projectile of the same key.
WEAPONS = [
    ("syuriken1", "Throwing Star", 0, (200, 205, 215), (60, 60, 70),
     "The throwing star: thrown straight ahead, gone at its first hit."),
    ("gravity_syuriken", "Gravity Star", 3, (150, 110, 220), (40, 20, 70),
     "A slower star that carries a field pulling foes together."),
]


def icon_tile(n, inner):
    """The star on a dark framed tile, for skill buttons and lists."""
    rows = []
    off = (n - len(inner)) // 2
    for y in range(n):
        row = []
        for x in range(n):
            edge = min(x, y, n - 1 - x, n - 1 - y)
            if edge < 2:
                row.append((30, 25, 20, 255))
                continue
            px = inner[y - off][x - off] if 0 <= y - off < len(inner) and 0 <= x - off < len(inner) else (0, 0, 0, 0)
            if px[3]:
                row.append(px)
            else:
                k = 0.5 + 0.3 * (1 - y / n)
                row.append((int(70 * k), int(80 * k), int(100 * k), 255))
        rows.append(row)
    return rows


def throwing_weapons():
    for key, name, level, blade, hub, comment in WEAPONS:
        tile = icon_tile(32, star(24, blade, hub))
        write_png(f"tex/skill/icon/{key}.png", 32, 32, tile)
        write_png(f"tex/shop/{key}.png", 32, 32, tile)
        write(f"data/equip/{key}.xml", f"""<?xml version="1.0" encoding="utf-8"?>
<!-- {comment} Granted by a reward event. -->
<equip>
  <Name>{name}</Name>
  <Type>throw</Type>
  <NeedLevel>{level}</NeedLevel>
  <Gold>0</Gold>
  <Skill>
    <Special5>{key}</Special5>
  </Skill>
</equip>
""")
        write(f"data/skill/{key}.xml", f"""<?xml version="1.0" encoding="utf-8"?>
<!-- Special slot 5: throws the projectile {key} with the fighter's own "shot" clip. -->
<skill>
  <mp>0</mp>
  <cool_time>0</cool_time>
  <mot dir=""/>
  <element>
    <step time="0.1" endtime="0.35" cancel_bit="1">
      <start><anim key="shot" now="true"/></start>
      <action><throw key="{key}"/></action>
    </step>
  </element>
</skill>
""")


if __name__ == "__main__":
    main()
