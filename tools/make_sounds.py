#!/usr/bin/env python3
"""Synthesises every sound clip of the game into Assets/Audio as 16-bit PCM mono WAV.

Only the Python standard library is used and every random draw comes from one seeded
generator per clip, so running the script again writes byte-identical files.

Run from anywhere: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Audio")
SR = 44100
MUSIC_SR = 22050
# Where each clip is heard: the volume of the source that plays it (the sound manager's effects at
# 0.8, the bulls' calls at 0.5, the music at 0.2), and how loud it should sound there, as the
# K-weighted loudness of its loudest 200 ms in dB of full scale. The jingles lead, the game's own
# events sit a little under them, the frequent card ding, the click and the search loop further
# down, the music quietly under everything. Levels this low leave headroom: what the game plays
# together often (three clicks at once, a bull's call with a hit and a card's ding) stays under
# full scale over the music, and the mixer turns everything down alike should more sounds ever
# add up past it.
PLAY_VOLUME = {"music.wav": 0.2, **{"bullSpawn%d.wav" % t: 0.5 for t in range(1, 6)}}
EFFECT_VOLUME = 0.8
LOUDNESS_DB = {"win.wav": -21.5, "lost.wav": -21.5, "super.wav": -21.5, "completePrepare.wav": -21.5,
               "nonet.wav": -22.5, "bullHit.wav": -23.5, "eatGrass.wav": -24.5, "spawnComplete.wav": -25.5,
               "button.wav": -29, "prepare.wav": -28.5, "music.wav": -33,
               **{"bullSpawn%d.wav" % t: -23.5 for t in range(1, 6)}}
LOUDNESS_WINDOW_S = 0.2
FILE_PEAK_LIMIT_DB = -1.0
FADE_S = 0.005
TAU = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def samples(seconds, sr=SR):
    return int(round(seconds * sr))


def note_hz(name):
    """'A4' -> 440 Hz; sharps as '#', flats as 'b'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    k = names[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        k, rest = k + 1, rest[1:]
    elif rest[0] == "b":
        k, rest = k - 1, rest[1:]
    return 440.0 * 2 ** ((k + 12 * (int(rest) - 4)) / 12)


def mix_into(dst, src, at, gain=1.0, wrap=False):
    """Adds src to dst from index `at`; with wrap the tail continues at the start (seamless loops)."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def sine_tone(freq, seconds, decay, sr=SR, partials=((1, 1.0),), attack=0.002, glide=None):
    """Decaying additive tone; partials are (ratio, gain); glide (to_freq, time) bends the pitch."""
    n = samples(seconds, sr)
    out = [0.0] * n
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / sr
        f = freq
        if glide:
            to, gt = glide
            f = to + (freq - to) * math.exp(-t / gt)
        env = math.exp(-t / decay) * min(1.0, t / attack if attack > 0 else 1.0)
        v = 0.0
        for k, (ratio, g) in enumerate(partials):
            phases[k] += TAU * f * ratio / sr
            v += g * math.sin(phases[k]) * (math.exp(-t / (decay / ratio ** 0.5)) if ratio > 1 else 1.0)
        out[i] = v * env
    # a short release so a note cut before it has died away does not click
    r = min(samples(0.012, sr), n)
    for i in range(r):
        out[n - 1 - i] *= i / r
    return out


def poly_blep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def saw_wave(freq_at, n, sr=SR):
    """Band-limited sawtooth whose frequency follows freq_at(seconds)."""
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        dt = freq_at(i / sr) / sr
        phase += dt
        if phase >= 1.0:
            phase -= 1.0
        out[i] = 2.0 * phase - 1.0 - poly_blep(phase, dt)
    return out


def noise(n, rnd):
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


class Biquad:
    """RBJ cookbook filter, direct form I."""

    def __init__(self, kind, freq, q=0.707, sr=SR):
        w = TAU * freq / sr
        cw, sw = math.cos(w), math.sin(w)
        alpha = sw / (2 * q)
        if kind == "low":
            b = ((1 - cw) / 2, 1 - cw, (1 - cw) / 2)
        elif kind == "high":
            b = ((1 + cw) / 2, -(1 + cw), (1 + cw) / 2)
        else:  # band, constant 0 dB peak
            b = (alpha, 0.0, -alpha)
        a0 = 1 + alpha
        self.b = [x / a0 for x in b]
        self.a = [-2 * cw / a0, (1 - alpha) / a0]
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def run(self, xs):
        b0, b1, b2 = self.b
        a1, a2 = self.a
        out = []
        x1, x2, y1, y2 = self.x1, self.x2, self.y1, self.y2
        for x in xs:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out.append(y)
        self.x1, self.x2, self.y1, self.y2 = x1, x2, y1, y2
        return out


def filt(xs, kind, freq, q=0.707, sr=SR):
    return Biquad(kind, freq, q, sr).run(xs)


def envelope(n, points, sr=SR):
    """Piecewise-linear envelope through (seconds, level) points."""
    out = [0.0] * n
    for i in range(n):
        t = i / sr
        for (t0, v0), (t1, v1) in zip(points, points[1:]):
            if t0 <= t <= t1:
                out[i] = v0 + (v1 - v0) * ((t - t0) / (t1 - t0) if t1 > t0 else 1.0)
                break
    return out


def times(a, b):
    return [x * y for x, y in zip(a, b)]


def add(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def scaled(xs, g):
    return [x * g for x in xs]


# ---------------------------------------------------------------- finishing

def remove_dc(xs, keep_edges=False):
    """Takes out the mean; with keep_edges it is taken out under a Hann window so the ends stay put."""
    n = len(xs)
    if not keep_edges:
        mean = sum(xs) / n
        return [x - mean for x in xs]
    w = [0.5 - 0.5 * math.cos(TAU * i / (n - 1)) for i in range(n)]
    c = sum(xs) / sum(w)
    return [x - c * wi for x, wi in zip(xs, w)]


def fade(xs, sr=SR, seconds=FADE_S):
    n = min(samples(seconds, sr), len(xs) // 2)
    out = list(xs)
    for i in range(n):
        g = 0.5 - 0.5 * math.cos(math.pi * i / n)
        out[i] *= g
        out[-1 - i] *= g
    return out


def high_shelf(xs, freq, gain_db, sr=SR):
    """RBJ high shelf, slope 1."""
    a = 10 ** (gain_db / 40)
    w = TAU * freq / sr
    cw, alpha = math.cos(w), math.sin(w) / 2 * math.sqrt(2)
    sa = 2 * math.sqrt(a) * alpha
    b = (a * ((a + 1) + (a - 1) * cw + sa), -2 * a * ((a - 1) + (a + 1) * cw), a * ((a + 1) + (a - 1) * cw - sa))
    a0, a1, a2 = (a + 1) - (a - 1) * cw + sa, 2 * ((a - 1) - (a + 1) * cw), (a + 1) - (a - 1) * cw - sa
    out, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
    for x in xs:
        y = (b[0] * x + b[1] * x1 + b[2] * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def loudness_db(xs, sr=SR):
    """K-weighted energy (the broadcast loudness filter: a shelf lifting the presence range, a cut of
    the rumble) of the loudest LOUDNESS_WINDOW_S, in dB of full scale; a shorter clip counts over
    the whole window, as a click sounds quieter than a held note."""
    k = filt(high_shelf(xs, 1500, 4.0, sr), "high", 38, 0.5, sr)
    window = samples(LOUDNESS_WINDOW_S, sr)
    energy = sum(v * v for v in k[:window])
    loudest = energy
    for i in range(window, len(k)):
        energy += k[i] * k[i] - k[i - window] * k[i - window]
        loudest = max(loudest, energy)
    return 10 * math.log10(loudest / window + 1e-12) - 0.691


def to_loudness(xs, name, sr):
    """Scaled so that the clip is as loud as LOUDNESS_DB says where it plays."""
    heard = 20 * math.log10(PLAY_VOLUME.get(name, EFFECT_VOLUME))
    g = 10 ** ((LOUDNESS_DB[name] - heard - loudness_db(xs, sr)) / 20)
    return [x * g for x in xs]


def finish(xs, name, sr=SR, loop=False):
    """DC removed, edges faded (loops keep their edges), loudness set."""
    if loop:
        return to_loudness(remove_dc(xs), name, sr)
    xs = fade(remove_dc(filt(xs, "high", 25, sr=sr)), sr)
    return to_loudness(remove_dc(xs, keep_edges=True), name, sr)


def write_wav(name, xs, sr=SR):
    os.makedirs(OUT_DIR, exist_ok=True)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(x * 32767))))) for x in xs)
    with wave.open(os.path.join(OUT_DIR, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(data)


def check(name, xs, sr, loop):
    """Numbers a waveform must meet: no clipping, no offset, no click at the ends."""
    peak = max(abs(x) for x in xs)
    dc = sum(xs) / len(xs)
    edge = abs(xs[-1] - xs[0]) if loop else max(abs(xs[0]), abs(xs[-1]))
    problems = []
    if 20 * math.log10(peak) > FILE_PEAK_LIMIT_DB:
        problems.append("peak above %.0f dBFS: lower its loudness" % FILE_PEAK_LIMIT_DB)
    if abs(dc) > 0.002:
        problems.append("DC offset %.4f" % dc)
    if edge > (0.05 if loop else 0.01):
        problems.append("edge step %.3f" % edge)
    heard = 20 * math.log10(PLAY_VOLUME.get(name, EFFECT_VOLUME))
    line = "%-20s %6.3f s  %5d Hz  peak %6.2f dBFS (%6.2f heard)  loudness %6.1f dB heard  dc %+.5f  %s" % (
        name, len(xs) / sr, sr, 20 * math.log10(peak), 20 * math.log10(peak) + heard,
        loudness_db(xs, sr) + heard, dc, "loop" if loop else "")
    return line, problems


# ---------------------------------------------------------------- effects

def button():
    """A soft pop: a falling sine blip over a tiny filtered click."""
    rnd = random.Random(1)
    tone = sine_tone(880, 0.09, 0.022, glide=(440, 0.025), partials=((1, 1.0), (2, 0.15)))
    click = filt(noise(samples(0.01), rnd), "band", 3000, 1.2)
    click = times(click, envelope(len(click), [(0, 1), (0.01, 0)]))
    return add(tone, scaled(click, 0.25))


def prepare():
    """One second of searching: a breathing whoosh with four soft ticks, looping without a seam."""
    rnd = random.Random(2)
    n = samples(1.0)
    over = samples(0.15)
    raw = filt(noise(n + over, rnd), "band", 1400, 0.8)
    whoosh = [0.0] * n
    for i in range(n):
        whoosh[i] = raw[i]
    for i in range(over):
        g = i / over
        # cross-fade the tail into the head so the last sample leads into the first
        whoosh[i] = raw[i] * g + raw[n + i] * (1 - g)
    sweep = [0.35 + 0.25 * math.sin(TAU * i / n) for i in range(n)]
    out = times(whoosh, sweep)
    out = scaled(out, 0.5)
    for k in range(4):
        f = 1760 if k % 2 == 0 else 1320
        tick = sine_tone(f, 0.06, 0.012, partials=((1, 1.0), (2.7, 0.2)))
        mix_into(out, tick, samples(0.25 * k) + samples(0.01), 0.9, wrap=True)
    return out


def bell(freq, seconds, decay, sr=SR):
    return sine_tone(freq, seconds, decay, sr=sr, partials=((1, 1.0), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08)))


def complete_prepare():
    """Found it: a bright rising arpeggio ringing into a chord."""
    out = [0.0] * samples(0.9)
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        mix_into(out, bell(note_hz(name), 0.9 - 0.07 * k, 0.28), samples(0.07 * k), 0.6)
    return out


def moo(t):
    """A bull's call: a gliding saw through two vowel formants, with a snort of breath. Bigger bulls
    call lower and longer, and each type has a call of its own: the calf's rising bleat, a
    two-syllable grunt, the plain moo, a growling moo, and a falling bellow that opens with a
    snort."""
    rnd = random.Random(10 + t)
    dur = [0, 0.30, 0.40, 0.45, 0.55, 0.70][t]
    f0 = [0, 230, 165, 125, 98, 78][t]
    growl = [0, 0, 0, 0, 0.45, 0.6][t]
    n = samples(dur)

    def shape(x):
        if t == 1:
            return 0.85 + 0.4 * x
        if t == 5:
            return 1.15 - 0.35 * x
        return 0.85 + 0.3 * math.sin(math.pi * min(1.0, x * 1.3)) - 0.12 * x

    def pitch(s):
        return f0 * shape(s / dur) * (1 + 0.01 * math.sin(TAU * 6 * s))

    src = saw_wave(pitch, n)
    vowel_a = filt(src, "band", 420 - t * 20, 3.0)
    vowel_b = filt(src, "band", 850 - t * 40, 4.0)
    body = filt(src, "low", 500 - t * 30, 0.9)
    voice = [a * 1.4 + b * 0.8 + c * 0.5 for a, b, c in zip(vowel_a, vowel_b, body)]
    if t == 2:
        env = envelope(n, [(0, 0), (0.03, 1.0), (0.13, 0.8), (0.16, 0.05), (0.19, 0.05), (0.22, 1.0),
                           (dur * 0.8, 0.8), (dur, 0)])
    else:
        env = envelope(n, [(0, 0), (0.06, 1.0), (dur * 0.6, 0.85), (dur, 0)])
    if growl:
        env = [e * (1 - growl * 0.5 * (1 + math.sin(TAU * (34 - 4 * t) * i / SR))) for i, e in enumerate(env)]
    voice = times(voice, env)
    breath = filt(noise(n, rnd), "band", 900, 0.7)
    snort = 0.12 if t == 5 else 0.09
    breath_env = envelope(n, [(0, 0), (0.02, 0.5 + 0.1 * t), (snort, 0.1), (dur, 0.05)])
    return add(voice, scaled(times(breath, breath_env), 0.35 + 0.05 * t))


def bull_hit():
    """A dull thud: a falling low sine and a short knock of noise."""
    rnd = random.Random(3)
    thump = sine_tone(120, 0.32, 0.08, glide=(48, 0.05), attack=0.001)
    knock = filt(noise(samples(0.08), rnd), "low", 900)
    knock = times(knock, envelope(len(knock), [(0, 1), (0.08, 0)]))
    return add(thump, scaled(knock, 0.6))


def brass(freq, seconds, sr=SR, vibrato=0.0):
    n = samples(seconds, sr)
    src = saw_wave(lambda s: freq * (1 + vibrato * math.sin(TAU * 5.5 * s) * min(1, s / 0.2)), n, sr)
    env = envelope(n, [(0, 0), (0.02, 1.0), (0.08, 0.75), (max(0.09, seconds - 0.12), 0.7), (seconds, 0)], sr)
    return times(filt(src, "low", min(4000, freq * 4), 0.9, sr), env)


def super_sting():
    """A short fanfare: three quick pickups, then a held major chord."""
    out = [0.0] * samples(1.15)
    for k, name in enumerate(("G4", "G4", "C5")):
        mix_into(out, brass(note_hz(name), 0.11), samples(0.12 * k), 0.5)
    for name in ("C5", "E5", "G5", "C4"):
        mix_into(out, brass(note_hz(name), 0.75, vibrato=0.006), samples(0.36), 0.35)
    sparkle = bell(note_hz("C7"), 0.6, 0.2)
    mix_into(out, sparkle, samples(0.36), 0.25)
    return out


def eat_grass():
    """Crunchy rustle: a run of short bright noise crunches at uneven times."""
    rnd = random.Random(4)
    out = [0.0] * samples(0.62)
    t = 0.0
    while t < 0.52:
        n = samples(rnd.uniform(0.02, 0.05))
        crunch = filt(filt(noise(n, rnd), "band", rnd.uniform(1800, 4200), 0.8), "low", 8000)
        crunch = times(crunch, envelope(n, [(0, 0), (0.003, 1), (n / SR, 0)]))
        mix_into(out, crunch, samples(t), rnd.uniform(0.5, 1.0))
        t += rnd.uniform(0.04, 0.09)
    rustle = filt(filt(noise(len(out), rnd), "high", 2500), "low", 7000)
    rustle = times(rustle, envelope(len(out), [(0, 0), (0.05, 0.25), (0.5, 0.2), (0.62, 0)]))
    return add(out, rustle)


def marimba(freq, seconds=0.6, sr=SR, decay=0.22):
    return sine_tone(freq, seconds, decay, sr=sr, partials=((1, 1.0), (3.93, 0.22), (9.2, 0.05)), attack=0.001)


def pluck_bass(freq, seconds, sr=SR):
    return sine_tone(freq, seconds, 0.35, sr=sr, partials=((1, 1.0), (2, 0.3), (3, 0.08)), attack=0.004)


def jingle(melody, chord, bass, step, total):
    out = [0.0] * samples(total)
    for k, name in enumerate(melody):
        mix_into(out, marimba(note_hz(name), 0.7), samples(step * k), 0.55)
        mix_into(out, bell(note_hz(name), 0.5, 0.12), samples(step * k), 0.12)
    at = samples(step * len(melody))
    for name in chord:
        mix_into(out, marimba(note_hz(name), total - step * len(melody), decay=0.45), at, 0.35)
    for k, name in enumerate(bass):
        mix_into(out, pluck_bass(note_hz(name), 0.6), samples(step * 2 * k), 0.45)
    return out


def win():
    """Major jingle: a rising run to a bright C major chord."""
    return jingle(["C5", "E5", "G5", "E5", "G5", "C6"], ["C5", "E5", "G5", "C6"], ["C3", "G3", "C3", "C3"], 0.12, 1.5)


def lost():
    """Minor jingle falling step by step to a low C minor chord."""
    out = jingle(["G4", "Eb4", "D4", "C4"], ["C4", "Eb4", "G4"], ["C3", "G2", "C2"], 0.22, 1.55)
    wah = brass(note_hz("C3"), 0.7, vibrato=0.02)
    mix_into(out, wah, samples(0.88), 0.12)
    return out


def nonet():
    """Error buzz: two short low square-ish buzzes."""
    out = [0.0] * samples(0.48)
    for k in range(2):
        n = samples(0.17)
        src = saw_wave(lambda s: 150.0, n)
        src2 = saw_wave(lambda s: 153.0, n)
        buzz = filt([a + b for a, b in zip(src, src2)], "low", 1800)
        buzz = times(buzz, envelope(n, [(0, 0), (0.005, 1), (0.15, 0.9), (0.17, 0)]))
        mix_into(out, buzz, samples(0.03 + 0.22 * k), 1.0)
    return out


def spawn_complete():
    """Ready: one clear ding with a quieter fifth above."""
    out = bell(note_hz("E6"), 0.45, 0.14)
    mix_into(out, bell(note_hz("B6"), 0.4, 0.1), samples(0.03), 0.35)
    return out


# ---------------------------------------------------------------- music
# Sixteen bars at 100 beats a minute (38.4 s): the tune, then a calmer answer that turns back
# to it. Every note is mixed modulo the loop length, so ringing tails wrap round to the start
# and the loop has no seam.

BPM = 100
BEAT = 60 / BPM
CHORDS = [("C3", "E4 G4 C5"), ("A2", "E4 A4 C5"), ("F2", "F4 A4 C5"), ("G2", "D4 G4 B4"),
          ("C3", "E4 G4 C5"), ("E2", "E4 G4 B4"), ("F2", "F4 A4 C5"), ("G2", "D4 F4 B4"),
          ("A2", "E4 A4 C5"), ("F2", "F4 A4 C5"), ("C3", "E4 G4 C5"), ("G2", "D4 G4 B4"),
          ("A2", "E4 A4 C5"), ("D3", "D4 F4 A4"), ("F2", "F4 A4 C5"), ("G2", "D4 F4 B4")]
# melody as (beat within the bar, note, length in beats), one list per bar
MELODY = [
    [(0, "E5", 1), (1, "G5", 0.5), (1.5, "A5", 0.5), (2, "G5", 1), (3, "E5", 0.5), (3.5, "D5", 0.5)],
    [(0, "C5", 1.5), (1.5, "E5", 0.5), (2, "A5", 1), (3, "G5", 1)],
    [(0, "F5", 0.5), (0.5, "E5", 0.5), (1, "F5", 1), (2, "A5", 1), (3, "C6", 1)],
    [(0, "B5", 1), (1, "G5", 1), (2, "D5", 1.5), (3.5, "G5", 0.5)],
    [(0, "E5", 1), (1, "G5", 0.5), (1.5, "C6", 0.5), (2, "B5", 0.5), (2.5, "A5", 0.5), (3, "G5", 1)],
    [(0, "G5", 1), (1, "E5", 1), (2, "B4", 1), (3, "E5", 1)],
    [(0, "A5", 0.5), (0.5, "G5", 0.5), (1, "F5", 1), (2, "E5", 0.5), (2.5, "F5", 0.5), (3, "A5", 1)],
    [(0, "G5", 1.5), (1.5, "F5", 0.5), (2, "D5", 1), (3, "B4", 1)],
    [(0, "C5", 1.5), (1.5, "B4", 0.5), (2, "A4", 1), (3, "C5", 1)],
    [(0, "A4", 1), (1, "C5", 1), (2, "F5", 1.5), (3.5, "E5", 0.5)],
    [(0, "E5", 1), (1, "D5", 0.5), (1.5, "C5", 0.5), (2, "G4", 2)],
    [(0, "B4", 1), (1, "D5", 1), (2, "G5", 1), (3, "F5", 1)],
    [(0, "E5", 1.5), (1.5, "C5", 0.5), (2, "A4", 1), (3, "E5", 1)],
    [(0, "F5", 1), (1, "A5", 1), (2, "F5", 0.5), (2.5, "D5", 0.5), (3, "A4", 1)],
    [(0, "C5", 0.5), (0.5, "D5", 0.5), (1, "F5", 1), (2, "A5", 1), (3, "G5", 1)],
    [(0, "D5", 1), (1, "F5", 0.5), (1.5, "G5", 0.5), (2, "B5", 1), (3, "D6", 1)],
]


def music():
    sr = MUSIC_SR
    bar = 4 * BEAT
    n = samples(bar * len(CHORDS), sr)
    out = [0.0] * n
    rnd = random.Random(7)
    for b, (root, chord) in enumerate(CHORDS):
        t0 = b * bar
        root_hz = note_hz(root)
        for beat, ratio in ((0, 1.0), (1.5, 1.0), (2, 1.5), (3, 2.0)):
            mix_into(out, pluck_bass(root_hz * ratio, 0.9, sr), samples(t0 + beat * BEAT, sr), 0.5, wrap=True)
        for k, name in enumerate(chord.split()):
            # soft broken chord on the off-beats
            for beat in (0.5, 2.5):
                mix_into(out, marimba(note_hz(name), 0.8, sr, decay=0.3), samples(t0 + (beat + k * 0.12) * BEAT, sr),
                         0.12, wrap=True)
        for beat, name, length in MELODY[b]:
            tone = marimba(note_hz(name), max(0.6, length * BEAT + 0.4), sr, decay=0.28 + 0.08 * length)
            mix_into(out, tone, samples(t0 + beat * BEAT, sr), 0.42, wrap=True)
        for k in range(8):
            # a barely-there shaker keeps the pulse
            hit = filt(noise(samples(0.03, sr), rnd), "high", 5000, sr=sr)
            hit = times(hit, envelope(len(hit), [(0, 0), (0.002, 1), (0.03, 0)], sr))
            mix_into(out, hit, samples(t0 + k * BEAT / 2, sr), 0.05 if k % 2 else 0.025, wrap=True)
    return out


# ---------------------------------------------------------------- all clips

def clips():
    """(file name, maker, sample rate, loops)"""
    out = [("button.wav", button, SR, False), ("prepare.wav", prepare, SR, True),
           ("completePrepare.wav", complete_prepare, SR, False)]
    out += [("bullSpawn%d.wav" % t, (lambda t=t: moo(t)), SR, False) for t in range(1, 6)]
    out += [("bullHit.wav", bull_hit, SR, False), ("super.wav", super_sting, SR, False),
            ("eatGrass.wav", eat_grass, SR, False), ("win.wav", win, SR, False), ("lost.wav", lost, SR, False),
            ("nonet.wav", nonet, SR, False), ("spawnComplete.wav", spawn_complete, SR, False),
            ("music.wav", music, MUSIC_SR, True)]
    return out


def main():
    failed = False
    for name, make, sr, loop in clips():
        xs = finish(make(), name, sr, loop)
        write_wav(name, xs, sr)
        line, problems = check(name, xs, sr, loop)
        print(line + ("  PROBLEM: " + ", ".join(problems) if problems else ""))
        failed = failed or bool(problems)
    if failed:
        raise SystemExit("some clips failed their checks")


if __name__ == "__main__":
    main()
