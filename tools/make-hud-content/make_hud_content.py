#!/usr/bin/env python3
"""Writes the stage HUD content made here (no outside art): the status-box models and bar textures,
the enemy e001's icon, the low-HP overlay and the charge-hint and dash effects (the playable
fighters' portraits and clips come from tools/make-fighter-content). Deterministic: re-running rewrites identical files.
Run from anywhere: paths are taken from this file's place."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from contentgen import write_content as write, write_content_png as write_png  # noqa: E402


def solid(w, h, rgba):
    return [[rgba] * w for _ in range(h)]


def bar(w, h, top, bottom):
    """A bar with a vertical gradient and a one-pixel light edge on top."""
    rows = []
    for y in range(h):
        k = y / max(h - 1, 1)
        c = tuple(int(top[i] * (1 - k) + bottom[i] * k) for i in range(3)) + (255,)
        if y == 0:
            c = tuple(min(255, v + 60) for v in c[:3]) + (255,)
        rows.append([c] * w)
    return rows


def icon(w, h, body, band):
    """A round portrait: a face disc on a dark frame, with a coloured head band."""
    rows = []
    c = (w - 1) / 2.0
    for y in range(h):
        row = []
        for x in range(w):
            d = math.hypot(x - c, y - c)
            if d > c + 0.5:
                row.append((0, 0, 0, 0))
            elif d > c - 1.5:
                row.append((30, 30, 40, 255))
            elif 0.28 * h < y < 0.40 * h:
                row.append(band + (255,))
            elif y < 0.28 * h:
                row.append((40, 40, 50, 255))
            else:
                row.append(body + (255,))
        rows.append(row)
    # eyes
    for ex in (int(w * 0.38), int(w * 0.62)):
        for dy in range(2):
            rows[int(h * 0.5) + dy][ex] = (20, 20, 20, 255)
    return rows


def cross_mark(w, h):
    """A red diagonal cross: the defeat mark."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            on = abs(x - y) <= 1.5 or abs(x - (w - 1 - y)) <= 1.5
            row.append((230, 30, 30, 255) if on else (0, 0, 0, 0))
        rows.append(row)
    return rows


def vignette(w, h):
    """Red at the screen's rim, clear at its middle: the low-HP overlay."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            dx = abs(x - (w - 1) / 2.0) / ((w - 1) / 2.0)
            dy = abs(y - (h - 1) / 2.0) / ((h - 1) / 2.0)
            d = max(dx, dy)
            a = 0 if d < 0.6 else int(200 * ((d - 0.6) / 0.4) ** 2)
            row.append((200, 0, 0, min(a, 255)))
        rows.append(row)
    return rows


def finger(w, h):
    """A tapping fingertip with a ring: the hint to charge with a second finger."""
    rows = []
    cx, cy = (w - 1) / 2.0, h * 0.35
    for y in range(h):
        row = []
        for x in range(w):
            ring = abs(math.hypot(x - cx, y - cy) - w * 0.32) < 1.2
            tip = abs(x - cx) < w * 0.12 and y > cy - 1
            tipround = math.hypot(x - cx, y - cy) < w * 0.12
            if tip or tipround:
                row.append((255, 230, 200, 255))
            elif ring:
                row.append((255, 255, 120, 220))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def streak(w, h):
    """A soft horizontal streak: one line of the dash effect."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            k = 1 - abs(y - (h - 1) / 2.0) / ((h - 1) / 2.0)
            a = int(255 * k * (x / (w - 1)))
            row.append((255, 255, 255, a))
        rows.append(row)
    return rows


def main():
    # textures
    write_png("tex/blue.png", 8, 8, bar(8, 8, (90, 150, 255), (20, 60, 200)))
    write_png("tex/gui/status_bar.png", 8, 8, bar(8, 8, (120, 230, 120), (20, 150, 40)))
    write_png("tex/gui/status_bar_back.png", 4, 4, solid(4, 4, (20, 20, 25, 200)))
    write_png("tex/gui/ded_icon.png", 16, 16, cross_mark(16, 16))
    write_png("tex/gui/weakness.png", 64, 36, vignette(64, 36))
    write_png("tex/chr/ico/e001.png", 24, 24, icon(24, 24, (150, 200, 140), (60, 60, 160)))
    write_png("tex/eff/charge_finger.png", 24, 32, finger(24, 32))
    write_png("tex/eff/dash.png", 16, 4, streak(16, 4))

    # status box parts (GUI units; the GUI camera's +x is the screen's left, so bars grow to -x)
    write("gui/chr_icon.model", """<model>
  <!-- the portrait of a status box; its texture is the shown character's icon. It hangs from the
       box's corner point toward the screen's right (-x), read unmirrored through the GUI camera. -->
  <node name="chr_icon" layer="8">
    <mesh vertices="0 0 0  -0.03 0 0  -0.03 -0.03 0  0 -0.03 0" uv="0 1  1 1  1 0  0 0"
          triangles="0 1 2  0 2 3" tex="tex/chr/ico/c001"/>
  </node>
</model>
""")
    write("gui/ded_icon.model", """<model>
  <!-- the defeat mark over a portrait (which hangs toward -x from the box point): pops in when shown -->
  <node name="ded_icon" layer="8">
    <anim default="pop" clips="gui/mot/ded_icon/pop"/>
    <node name="mark" pos="-0.02 0 0">
      <quad size="0.02 0.02" pivot="0.5 1" tex="tex/gui/ded_icon"/>
    </node>
  </node>
</model>
""")
    write("gui/mot/ded_icon/pop.clip", """<clip length="0.2" wrap="once">
  <track node="mark" prop="scale.x"><key t="0" v="2"/><key t="0.2" v="1"/></track>
  <track node="mark" prop="scale.y"><key t="0" v="2"/><key t="0.2" v="1"/></track>
</clip>
""")
    write("gui/status_bar_back.model", """<model>
  <!-- the dark backing of an HP or MP bar -->
  <node name="status_bar_back" layer="8">
    <quad size="0.1 0.009" pivot="1 0.5" tex="tex/gui/status_bar_back"/>
  </node>
</model>
""")
    write("gui/status_bar.model", """<model>
  <!-- an HP or MP bar: its local x scale is its fill, growing from the anchored end -->
  <node name="status_bar" layer="8">
    <quad size="0.1 0.007" pivot="1 0.5" tex="tex/gui/status_bar"/>
  </node>
</model>
""")
    write("gui/weakness_screen.model", """<model>
  <!-- the low-HP overlay; FitScreenGUIGrid rewrites its quad to the screen -->
  <node name="weakness_screen" layer="8">
    <mesh vertices="10 10 0  -10 10 0  -10 -10 0  10 -10 0" uv="0 1  1 1  1 0  0 0"
          triangles="0 1 2  0 2 3" tex="tex/gui/weakness" color="1 1 1 1"/>
  </node>
</model>
""")
    # effects
    write("eff/charge_finger.model", """<model>
  <!-- the hint to charge: a fingertip taps twice -->
  <node name="charge_finger">
    <anim default="charge_finger_tap" clips="mot/eff/charge_finger_tap"/>
    <node name="finger" pos="0 0.05 0">
      <quad size="0.024 0.032" tex="tex/eff/charge_finger"/>
    </node>
  </node>
</model>
""")
    write("mot/eff/charge_finger_tap.clip", """<clip length="1.5" wrap="clamp">
  <track node="finger" prop="pos.y">
    <key t="0" v="0.05"/> <key t="0.2" v="0.04"/> <key t="0.4" v="0.05"/> <key t="0.6" v="0.04"/>
    <key t="0.8" v="0.05"/>
  </track>
  <track node="finger" prop="color.a">
    <key t="0" v="1"/> <key t="1.2" v="1"/> <key t="1.5" v="0"/>
  </track>
</clip>
""")
    write("data/eff/charge_finger.xml", """<?xml version="1.0" encoding="utf-8"?>
<eff>
  <part key="charge_finger">
    <time>1.5</time>
    <attach>false</attach>
    <scale>1</scale>
    <anim_speed>1</anim_speed>
  </part>
</eff>
""")
    write("eff/dash_eff.model", """<model>
  <!-- speed lines behind a dashing fighter -->
  <node name="dash_eff">
    <anim default="dash_fade" clips="mot/eff/dash_fade"/>
    <node name="line" pos="0.02 0.03 0">
      <quad size="0.04 0.01" tex="tex/eff/dash"/>
    </node>
  </node>
</model>
""")
    write("mot/eff/dash_fade.clip", """<clip length="0.3" wrap="clamp">
  <track node="line" prop="pos.x"><key t="0" v="0.02"/><key t="0.3" v="0.035"/></track>
  <track node="line" prop="color.a"><key t="0" v="1"/><key t="0.3" v="0"/></track>
</clip>
""")
    write("data/eff/dash_eff.xml", """<?xml version="1.0" encoding="utf-8"?>
<eff>
  <part key="dash_eff">
    <time>0.3</time>
    <attach>false</attach>
    <scale>1</scale>
    <anim_speed>1</anim_speed>
  </part>
</eff>
""")

    return 0


if __name__ == "__main__":
    raise SystemExit(main())
