#!/usr/bin/env python3
"""Writes the stage scene's own HUD art (no outside art): the pause button and pause menu, the
opening cover, the side-drag strip, the skill buttons' cool-down mask and the stage-clear results
screen with its clips.
Deterministic: re-running rewrites identical files. Run from anywhere."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from contentgen import write_content as write, write_content_png as write_png  # noqa: E402


def sweep(size):
    """Cool-down mask: dark; texture alpha falls clockwise from the top, so a cutoff of t hides
    the share t that has passed."""
    rows = []
    c = (size - 1) / 2.0
    for y in range(size):
        row = []
        for x in range(size):
            a = math.atan2(x - c, c - y)  # 0 at the top, growing clockwise
            share = (a if a >= 0 else a + 2 * math.pi) / (2 * math.pi)
            alpha = max(1, min(255, int(round((1 - share) * 254)) + 1))
            row.append((0, 0, 0, alpha))
        rows.append(row)
    return rows


def strip(w, h):
    """Side-drag strip: white, strongest at the screen edge (the texture's left)."""
    return [[(255, 255, 255, int(255 * (1 - x / (w - 1)) ** 2)) for x in range(w)] for _ in range(h)]


def quad_mesh(hw, hh, tex, extra=""):
    return (f'<mesh vertices="{hw} {hh} 0  -{hw} {hh} 0  -{hw} -{hh} 0  {hw} -{hh} 0" uv="0 1  1 1  1 0  0 0"\n'
            f'          triangles="0 1 2  0 2 3" tex="{tex}"{extra}/>')


def main():
    # "gui/pause_bt" is shared with the world map and drawn by tools/make-map-screen-gui.
    # The pause menu's buttons carry words: tools/make-button-words draws them.
    write_png("tex/gui/charge_mask.png", 48, 48, sweep(48))
    write_png("tex/gui/side_drag.png", 32, 4, strip(32, 4))

    write("gui/mask_out.model", f"""<model>
  <!-- The black cover over the first second of a stage; it clears as it goes. -->
  <node name="mask_out" layer="8">
    <anim clips="gui/mot/mask/out" default="out"/>
    {quad_mesh(10, 10, "tex/gui/black", ' color="1 1 1 1"')}
  </node>
</model>
""")
    write("gui/mot/mask/out.clip", """<clip length="1" wrap="once">
  <track prop="color.a"><key t="0" v="1"/><key t="1" v="0"/></track>
</clip>
""")
    write("gui/charge_mask.model", f"""<model>
  <!-- The dark sweep over a skill button while it cools down; _Cutoff is the share passed. -->
  <node name="charge_mask" layer="8">
    {quad_mesh(0.025, 0.025, "tex/gui/charge_mask", ' color="1 1 1 0.6" shader="Transparent/Cutoff"')}
  </node>
</model>
""")
    write("gui/side_drag.model", f"""<model>
  <!-- Holder of the strip that flashes at the screen edge; the stage fits and places the strip. -->
  <node name="side_drag" layer="8">
    <node name="strip">
      {quad_mesh(0.5, 0.5, "tex/gui/side_drag")}
    </node>
  </node>
</model>
""")
    write("gui/pause-ui.model", f"""<model>
  <!-- The pause menu: three buttons over a dark backing. -->
  <node name="pause-ui" layer="8">
    <node name="resume_bt" pos="0 0.07 2.101">
      {quad_mesh(0.08, 0.025, "tex/gui/pause_resume_bt")}
    </node>
    <node name="help_bt" pos="0 0 2.101">
      {quad_mesh(0.08, 0.025, "tex/gui/pause_help_bt")}
    </node>
    <node name="exit_bt" pos="0 -0.07 2.101">
      {quad_mesh(0.08, 0.025, "tex/gui/pause_exit_bt")}
    </node>
    <node name="mask" pos="0 0 2.1">
      {quad_mesh(10, 10, "tex/gui/black", ' color="1 1 1 0.6"')}
    </node>
  </node>
</model>
""")

    clear_stage()


def clear_stage():
    # "tex/gui/clear_stage_bt" carries words: tools/make-button-words draws it.
    write_png("tex/gui/xp_light.png", 16, 16,
              [[(255, 255, 200, max(0, int(255 * (1 - math.hypot(x - 7.5, y - 7.5) / 8)))) for x in range(16)]
               for y in range(16)])
    write("gui/skill_icon-src.model", f"""<model>
  <!-- A plain icon (achievement and leaderboard marks beside a toast). -->
  <node name="skill_icon-src" layer="8">
    {quad_mesh(0.02, 0.02, "tex/gui/skill_icon")}
  </node>
</model>
""")
    # The bar body's pivot is its left end on screen (the GUI's +x is the screen's left); its
    # length 0.2221188 is the cap's travel. The big stage number fills the middle of the screen
    # from 0.52 to 0.78 of its height: the fighter's column stands left of it, the bar below it.
    write("gui/clear-stage-ui.model", f"""<model>
  <!-- The stage-clear results. The opening clip fires StartAnimComplete -1 (hide the stage),
       0 to 2 (fade in the texts) and 3 (the payments); the end clip shows the button and fires
       EndAnimComplete. -->
  <node name="clear-stage-ui" layer="8">
    <anim clips="gui/mot/clear_stage/clear-stage-open gui/mot/clear_stage/clear-stage-end" default="clear-stage-open"/>
    <node name="back" pos="0 0 -0.01">
      {quad_mesh(0.5, 0.5, "tex/gui/black", ' color="1 1 1 0.75"')}
    </node>
    <node name="chr_ico" pos="0.2 0.1 0">
      {quad_mesh(0.05, 0.05, "tex/chr/ico/c001")}
    </node>
    <node name="gold_ico" pos="0.2 -0.1 0">
      {quad_mesh(0.012, 0.012, "tex/gui/coin")}
    </node>
    <node name="xp" pos="-0.05 -0.02 0">
      <mesh vertices="0.1 0.012 0  -0.135 0.012 0  -0.135 -0.012 0  0.1 -0.012 0" uv="0 1  1 1  1 0  0 0"
            triangles="0 1 2  0 2 3" tex="tex/gui/status_bar_back"/>
      <node name="xp_bar_c" pos="0.094711 0 0.001">
        <mesh vertices="0 0.008 0  -0.2221188 0.008 0  -0.2221188 -0.008 0  0 -0.008 0" uv="0 1  1 1  1 0  0 0"
              triangles="0 1 2  0 2 3" tex="tex/gui/status_bar" color="0.3 0.8 1 1"/>
      </node>
      <node name="xp_bar_r" pos="0.094711 0 0.002">
        {quad_mesh(0.004, 0.01, "tex/gui/status_bar", ' color="0.7 0.95 1 1"')}
      </node>
      <node name="lv_bar_light" pos="0.094711 0 0.003">
        <node name="glow">
          {quad_mesh(0.015, 0.015, "tex/gui/xp_light")}
        </node>
      </node>
      <node name="lv_up" pos="0 0.03 0.004" scale="0 0 0">
        <anim clips="gui/mot/clear_stage/clear-stage-lv-up"/>
        {quad_mesh(0.03, 0.01, "tex/gui/status_bar", ' color="1 0.9 0.2 1"')}
      </node>
    </node>
    <node name="clear_stage_bt" pos="0 -0.6 0.01">
      {quad_mesh(0.1, 0.03, "tex/gui/clear_stage_bt")}
    </node>
  </node>
</model>
""")
    write("gui/mot/clear_stage/clear-stage-open.clip", """<clip length="1" wrap="once">
  <track node="back" prop="color.a"><key t="0" v="0"/><key t="0.3" v="0.75"/></track>
  <event t="0.05" fn="StartAnimComplete" str="" int="-1"/>
  <event t="0.2" fn="StartAnimComplete" str="" int="0"/>
  <event t="0.4" fn="StartAnimComplete" str="" int="1"/>
  <event t="0.6" fn="StartAnimComplete" str="" int="2"/>
  <event t="0.8" fn="StartAnimComplete" str="" int="3"/>
</clip>
""")
    write("gui/mot/clear_stage/clear-stage-end.clip", """<clip length="0.5" wrap="once">
  <track node="clear_stage_bt" prop="pos.y"><key t="0" v="-0.6"/><key t="0.5" v="-0.165"/></track>
  <event t="0.5" fn="EndAnimComplete" str="" int="0"/>
</clip>
""")
    write("gui/mot/clear_stage/clear-stage-lv-up.clip", """<clip length="0.6" wrap="once">
  <track prop="scale.x"><key t="0" v="0"/><key t="0.1" v="1.3"/><key t="0.4" v="1"/><key t="0.6" v="0"/></track>
  <track prop="scale.y"><key t="0" v="0"/><key t="0.1" v="1.3"/><key t="0.4" v="1"/><key t="0.6" v="0"/></track>
</clip>
""")


if __name__ == "__main__":
    main()
