#!/usr/bin/env python3
"""Synthesises the game's sound clips into content/sound/<id>.wav.

Standard library only. Output is deterministic: every clip draws its noise from
a generator seeded with the clip's id, so re-running the tool rewrites
identical files. Effects are 16-bit mono, music beds 8-bit mono (they are long
and only need to loop cleanly); both at 22050 Hz.

    python3 tools/gen_sounds.py            # every clip
    python3 tools/gen_sounds.py coin02 pi  # just these
    python3 tools/gen_sounds.py --list     # ids, one a line

To add a clip, add an entry to SOUNDS below (see docs/sounds.md).
"""

import math
import os
import random
import struct
import sys
import wave
import zlib
from contentgen import CONTENT

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- primitives

def buf(seconds):
    return [0.0] * max(1, int(seconds * RATE))


def osc(shape, phase):
    p = phase % 1.0
    if shape == "sine":
        return math.sin(TAU * p)
    if shape == "square":
        return 1.0 if p < 0.5 else -1.0
    if shape == "pulse":  # narrow pulse: thinner, more "chip" than a square
        return 1.0 if p < 0.25 else -1.0
    if shape == "tri":
        return 4.0 * abs(p - 0.5) - 1.0
    if shape == "saw":
        return 2.0 * p - 1.0
    raise ValueError(shape)


def envelope(i, n, attack, release):
    """Linear attack, exponential-ish release to 0 at the end of n samples."""
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    if release > 0 and t > length - release:
        r = max(0.0, (length - t) / release)
        a *= r * r
    return a


def tone(out, start, dur, freq, shape="sine", gain=0.5, freq_end=None,
         attack=0.005, release=None, vibrato=0.0, vib_rate=6.0, wrap=False):
    """Adds a tone to out; freq glides exponentially to freq_end. With wrap the
    tail folds round to the start (seamless loops)."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    if release is None:
        release = dur * 0.8
    f1 = freq_end if freq_end is not None else freq
    phase = 0.0
    size = len(out)
    for i in range(n):
        k = i / max(1, n - 1)
        f = freq * (f1 / freq) ** k
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vib_rate * i / RATE)
        phase += f / RATE
        j = s0 + i
        if j >= size:
            if not wrap:
                break
            j %= size
        out[j] += gain * envelope(i, n, attack, release) * osc(shape, phase)


def noise(out, start, dur, gain=0.5, cutoff=4000.0, cutoff_end=None,
          highpass=0.0, attack=0.002, release=None, rng=None):
    """Filtered white noise; the one-pole low-pass sweeps cutoff -> cutoff_end."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    if release is None:
        release = dur * 0.9
    c1 = cutoff_end if cutoff_end is not None else cutoff
    lp = 0.0
    hp_state = 0.0
    for i in range(n):
        k = i / max(1, n - 1)
        fc = cutoff * (c1 / cutoff) ** k
        alpha = 1.0 - math.exp(-TAU * fc / RATE)
        lp += alpha * (rng.uniform(-1.0, 1.0) - lp)
        v = lp
        if highpass > 0:
            beta = 1.0 - math.exp(-TAU * highpass / RATE)
            hp_state += beta * (v - hp_state)
            v -= hp_state
        j = s0 + i
        if j >= len(out):
            break
        out[j] += gain * envelope(i, n, attack, release) * v * 2.0


def normalise(out, peak=0.8):
    m = max(abs(v) for v in out) or 1.0
    return [v * peak / m for v in out]


NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(name):
    """'A4' -> 440; sharps with '#', flats with 'b'."""
    letter, rest = name[0], name[1:]
    semis = NOTE[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2.0 ** ((semis + 12 * (int(rest) - 4)) / 12.0)


# ---------------------------------------------------------------- effect kinds

def blip(freqs, step=0.06, shape="square", gain=0.4, tail=0.05, **kw):
    def make(rng):
        out = buf(step * len(freqs) + tail)
        for i, f in enumerate(freqs):
            tone(out, i * step, step + tail, f, shape, gain, **kw)
        return out
    return make


def glide(f0, f1, dur, shape="sine", gain=0.5, vibrato=0.0, vib_rate=6.0):
    def make(rng):
        out = buf(dur)
        tone(out, 0, dur, f0, shape, gain, freq_end=f1, vibrato=vibrato,
             vib_rate=vib_rate, release=dur * 0.6)
        return out
    return make


def knock(freq, dur=0.12, body=0.5, click=0.3):
    """Wooden tap: a quickly falling low tone under a short noise click."""
    def make(rng):
        out = buf(dur)
        tone(out, 0, dur, freq, "sine", body, freq_end=freq * 0.7, attack=0.001,
             release=dur * 0.95)
        tone(out, 0, dur * 0.5, freq * 2.7, "tri", body * 0.3, attack=0.001)
        noise(out, 0, 0.015, click, cutoff=5000, rng=rng)
        return out
    return make


def hit(dur, cutoff, cutoff_end, thump=0.0, thump_hz=90.0, gain=0.7):
    def make(rng):
        out = buf(dur)
        noise(out, 0, dur, gain, cutoff=cutoff, cutoff_end=cutoff_end,
              attack=0.001, release=dur * 0.95, rng=rng)
        if thump:
            tone(out, 0, dur, thump_hz, "sine", thump, freq_end=thump_hz * 0.45,
                 attack=0.001, release=dur * 0.9)
        return out
    return make


def swish(dur, cutoff, cutoff_end, highpass=300.0, gain=0.6):
    def make(rng):
        out = buf(dur)
        noise(out, 0, dur, gain, cutoff=cutoff, cutoff_end=cutoff_end,
              highpass=highpass, attack=dur * 0.35, release=dur * 0.6, rng=rng)
        return out
    return make


def clank(partials, dur, gain=0.35):
    """Metal on metal: inharmonic partials over a bright noise strike."""
    def make(rng):
        out = buf(dur)
        noise(out, 0, 0.03, 0.6, cutoff=9000, highpass=1500, rng=rng)
        for i, f in enumerate(partials):
            tone(out, 0.002 * i, dur - 0.002 * i, f, "sine", gain / (1 + 0.4 * i),
                 attack=0.001, release=dur * (0.95 - 0.1 * i))
        return out
    return make


def coin(f0, f1):
    def make(rng):
        out = buf(0.45)
        tone(out, 0.0, 0.08, f0, "square", 0.3, release=0.02)
        tone(out, 0.07, 0.38, f1, "square", 0.3, release=0.3)
        tone(out, 0.07, 0.38, f1 * 2, "sine", 0.1, release=0.3)
        return out
    return make


def fanfare(notes, step, shape="saw", gain=0.25, last_hold=3.0, chord=None):
    """notes: names played one per step; the last is held last_hold steps,
    optionally as a chord."""
    def make(rng):
        total = step * (len(notes) - 1) + step * last_hold + 0.1
        out = buf(total)
        for i, name in enumerate(notes):
            last = i == len(notes) - 1
            d = step * last_hold if last else step * 1.1
            for n in ([name] + (chord or [])) if last else [name]:
                tone(out, i * step, d, hz(n), shape, gain, vibrato=0.004 if last else 0.0,
                     release=d * 0.7)
                tone(out, i * step, d, hz(n) * 2, "sine", gain * 0.3, release=d * 0.7)
        return out
    return make


def sparkle(base, count, dur, gain=0.25):
    """Rising shimmer of random high partials over a soft swell."""
    def make(rng):
        out = buf(dur)
        noise(out, 0, dur, 0.15, cutoff=6000, highpass=2000, attack=dur * 0.3,
              release=dur * 0.6, rng=rng)
        for i in range(count):
            t = dur * 0.7 * i / count
            f = base * 2 ** (rng.uniform(0, 2.0) + 1.2 * i / count)
            tone(out, t, min(0.25, dur - t), f, "sine", gain, attack=0.002)
        return out
    return make


def buzz(freq, dur, gain=0.35):
    def make(rng):
        out = buf(dur)
        tone(out, 0, dur, freq, "saw", gain, freq_end=freq * 1.15, vibrato=0.06,
             vib_rate=31.0, attack=0.02, release=dur * 0.4)
        noise(out, 0, dur, 0.1, cutoff=3000, highpass=800, attack=0.02, rng=rng)
        return out
    return make


def layered(*makers):
    def make(rng):
        parts = [m(rng) for m in makers]
        out = buf(max(len(p) for p in parts) / RATE)
        for p in parts:
            for i, v in enumerate(p):
                out[i] += v
        return out
    return make


# ---------------------------------------------------------------- music beds

def bed(bpm, chords, bass_shape="tri", lead_shape="pulse", arp="up", steps=4,
        pad_shape="sine", melody=None, drums=True):
    """A loop of one chord per half bar (two beats). Every note's tail wraps to the
    start, so the file loops without a click. chords: lists of note names, root
    first; melody: (start beat, beats, note)."""
    def make(rng):
        beat = 60.0 / bpm
        bar = 2 * beat
        out = buf(bar * len(chords))
        step = bar / steps
        for b, chord in enumerate(chords):
            t0 = b * bar
            root = hz(chord[0]) / 2
            # Bass on the beats, root and fifth.
            for q in range(2):
                f = root if q % 2 == 0 else root * 1.5
                tone(out, t0 + q * beat, beat * 0.9, f, bass_shape, 0.35,
                     release=beat * 0.5, wrap=True)
            # Pad: the whole chord, soft, for the bar.
            for n in chord:
                tone(out, t0, bar, hz(n), pad_shape, 0.08, attack=bar * 0.2,
                     release=bar * 0.3, wrap=True)
            # Arpeggio.
            order = chord + [chord[0]] if arp == "up" else list(reversed(chord)) + [chord[-1]]
            for s in range(steps):
                n = order[s % len(order)]
                tone(out, t0 + s * step, step * 0.9, hz(n) * 2, lead_shape, 0.07,
                     release=step * 0.6, wrap=True)
            if drums:
                for q in range(2):
                    tq = t0 + q * beat
                    if q % 2 == 0:
                        tone(out, tq, 0.15, 110, "sine", 0.5, freq_end=45,
                             attack=0.001, release=0.14, wrap=True)
                    else:
                        noise(out, tq, 0.12, 0.25, cutoff=5000, highpass=400,
                              attack=0.001, rng=rng)
                    noise(out, tq + beat / 2, 0.04, 0.1, cutoff=9000, highpass=4000,
                          attack=0.001, rng=rng)
        if melody:
            for start_beats, length_beats, name in melody:
                tone(out, start_beats * beat, length_beats * beat, hz(name), "tri",
                     0.18, vibrato=0.005, release=length_beats * beat * 0.5, wrap=True)
        return out
    return make


# ---------------------------------------------------------------- the clips

# id -> (kind, maker). kind "eff" is written 16-bit, "bgm" 8-bit.
SOUNDS = {
    # Menu and interface.
    "apply": ("eff", blip([880, 1320], step=0.05, shape="square", gain=0.3)),
    "cursor08": ("eff", blip([1568, 2093], step=0.035, shape="pulse", gain=0.25)),
    "cursor11": ("eff", blip([1175], step=0.06, shape="tri", gain=0.4)),
    "beep14": ("eff", blip([220, 220], step=0.12, shape="square", gain=0.3, tail=0.02)),
    "on09": ("eff", blip([1047], step=0.03, shape="sine", gain=0.5, tail=0.02)),
    "hit79": ("eff", knock(1800, dur=0.05, body=0.3, click=0.4)),
    "wood04": ("eff", knock(520, dur=0.14)),
    "puu79_a": ("eff", glide(520, 260, 0.28, shape="square", gain=0.3)),
    # Short and clean so that it can loop as a ticking count-up.
    "pi": ("eff", blip([1760], step=0.045, shape="sine", gain=0.5, tail=0.045, release=0.01)),
    # Fighting.
    "hit11": ("eff", hit(0.22, 3500, 300, thump=0.6, thump_hz=120)),
    "don20": ("eff", hit(0.6, 1800, 120, thump=0.9, thump_hz=80)),
    "bosu34": ("eff", hit(0.3, 900, 150, thump=0.7, thump_hz=70, gain=0.4)),
    "swing05": ("eff", swish(0.22, 1500, 6000)),
    "tm2_swing005": ("eff", swish(0.35, 800, 4500, highpass=200)),
    "SwordClanksLightSi FS030905": ("eff", clank([2310, 3470, 5120], 0.35)),
    "SwordClanksMediumS FS031001": ("eff", clank([1630, 2450, 3890, 4720], 0.5)),
    "byoro01_a": ("eff", glide(300, 900, 0.4, shape="tri", gain=0.45, vibrato=0.08, vib_rate=18)),
    "freeze10": ("eff", layered(sparkle(1500, 10, 0.6, gain=0.18),
                                glide(2400, 1200, 0.6, shape="sine", gain=0.15))),
    "insect01": ("eff", buzz(180, 0.45)),
    "Spell_misc4_mono": ("eff", sparkle(700, 16, 0.9)),
    # Rewards.
    "coin02": ("eff", coin(hz("B5"), hz("E6"))),
    "fanfare_e_1": ("eff", fanfare(["C5", "E5", "G5", "C6"], 0.1, chord=["E5", "G5"])),
    "fanfare_e_1b": ("eff", fanfare(["G4", "C5", "E5"], 0.08, shape="square", gain=0.18,
                                    last_hold=2.5, chord=["G4"])),
    "fanfare_e_2": ("eff", fanfare(["C5", "C5", "C5", "C5", "Ab4", "Bb4", "C5", "Bb4", "C6"],
                                   0.11, chord=["E5", "G5"], last_hold=5)),
    "fanfare_e_9": ("eff", fanfare(["E5", "D5", "C5", "A4"], 0.16, shape="tri", gain=0.3,
                                   last_hold=4, chord=["C5", "E4"])),
    "boss_win": ("eff", fanfare(["G4", "B4", "D5", "G5", "F#5", "G5"], 0.12,
                                chord=["B4", "D5"], last_hold=6)),
    # Music beds (looping).
    "opening": ("bgm", bed(96, [["A4", "C5", "E5"], ["F4", "A4", "C5"],
                                ["G4", "B4", "D5"], ["E4", "G#4", "B4"]],
                           lead_shape="saw",
                           melody=[(0, 1, "E5"), (1, 1, "A5"), (2, 1.5, "C6"), (3.5, 0.5, "B5"),
                                   (4, 2, "D6"), (6, 2, "B5")])),
    "chr_select": ("bgm", bed(118, [["C4", "E4", "G4"], ["A3", "C4", "E4"],
                                    ["F3", "A3", "C4"], ["G3", "B3", "D4"]],
                              arp="down", drums=True)),
    "shop": ("bgm", bed(132, [["F4", "A4", "C5"], ["D4", "F4", "A4"],
                              ["Bb3", "D4", "F4"], ["C4", "E4", "G4"]],
                        bass_shape="square", lead_shape="square",
                        melody=[(0, 0.5, "C6"), (0.75, 0.25, "A5"), (1, 0.5, "F5"), (2, 1, "D6"),
                                (4, 0.5, "Bb5"), (4.5, 0.5, "D6"), (5, 1, "F6"), (6, 1.5, "E6")])),
    "map": ("bgm", bed(100, [["G4", "B4", "D5"], ["E4", "G4", "B4"],
                             ["C4", "E4", "G4"], ["D4", "F#4", "A4"]],
                        lead_shape="tri", steps=4, drums=False,
                        melody=[(0, 1.5, "D5"), (1.5, 0.5, "E5"), (2, 2, "G5"), (4, 1, "B5"),
                                (5, 1, "A5"), (6, 2, "F#5")])),
    "stage": ("bgm", bed(144, [["A3", "C4", "E4"], ["F3", "A3", "C4"],
                               ["G3", "B3", "D4"], ["E3", "G#3", "B3"]],
                          bass_shape="square", lead_shape="pulse", steps=8,
                          melody=[(0, 0.5, "A5"), (0.5, 0.5, "E5"), (1, 1, "C6"), (2, 0.5, "A5"),
                                  (2.5, 0.5, "C6"), (3, 1, "D6"), (4, 1, "B5"), (5, 1, "G5"),
                                  (6, 2, "G#5")])),
    "boss": ("bgm", bed(156, [["D3", "F3", "A3"], ["Bb2", "D3", "F3"],
                              ["C3", "E3", "G3"], ["A2", "C#3", "E3"]],
                         bass_shape="saw", lead_shape="saw", steps=8, arp="down",
                         melody=[(0, 1, "D5"), (1, 1, "F5"), (2, 1, "A5"), (3, 1, "G5"),
                                 (4, 1.5, "F5"), (5.5, 0.5, "E5"), (6, 2, "C#5")])),
    "ending": ("bgm", bed(84, [["D4", "F#4", "A4"], ["B3", "D4", "F#4"],
                               ["G3", "B3", "D4"], ["A3", "C#4", "E4"]],
                          steps=2, drums=False, lead_shape="sine",
                          melody=[(0, 2, "A5"), (2, 1, "F#5"), (3, 1, "B5"), (4, 2, "D6"),
                                  (6, 2, "C#6")])),
}


def write_wav(path, samples, bits):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setframerate(RATE)
        if bits == 8:
            w.setsampwidth(1)
            w.writeframes(bytes(max(0, min(255, int(round(128 + v * 127)))) for v in samples))
        else:
            w.setsampwidth(2)
            w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                                   for v in samples))


def main(argv):
    if "--list" in argv:
        for key in sorted(SOUNDS, key=str.lower):
            print(key)
        return 0
    root = os.path.join(CONTENT, "sound")
    os.makedirs(root, exist_ok=True)
    wanted = argv or list(SOUNDS)
    for key in wanted:
        if key not in SOUNDS:
            print("unknown sound id: " + key, file=sys.stderr)
            return 1
        kind, make = SOUNDS[key]
        rng = random.Random(zlib.crc32(key.encode("utf-8")))
        samples = normalise(make(rng), 0.7 if kind == "bgm" else 0.8)
        write_wav(os.path.join(root, key + ".wav"), samples, 8 if kind == "bgm" else 16)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
