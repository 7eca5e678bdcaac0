#!/usr/bin/env python3
"""Writes every SVG sprite under Assets/Art from code, so the style stays consistent.

Only plain paths, solid fills, strokes and gradients are emitted: the game rasterises
the files with SDL2_image (nanosvg), which draws no text, filters, masks or CSS.
All transforms are applied here, so every file is a flat list of absolute paths.

The program's icon for the desktop's menus is written too, under data/icons: the SVG and
PNGs at the usual sizes, the PNGs rasterised by rsvg-convert (librsvg2-bin).

Run from anywhere: python3 tools/make_art.py
"""
import math
import os
import random
import shutil
import subprocess

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Art")
ICONS_ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons", "hicolor")
ICON_NAME = "com.lanestampede.game"  # the application's identifier, as the desktop entry names it
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

# ---------------------------------------------------------------- palette

OUT = "#2d1e2f"          # the one outline colour of the whole game
WHITE = "#ffffff"
CREAM = "#fff4dc"
GOLD = "#ffc93c"
GOLD_D = "#e0951c"
HORN = "#fbf1d9"
HORN_D = "#d8c08e"
HOOF = "#4a3838"
SNOUT = "#f6c7b6"
SNOUT_D = "#e39c8a"
GRASS = "#7cc35a"
GRASS_D = "#4f9a3a"
GRASS_L = "#a6dc7c"
DIRT = "#d7a86e"
DIRT_D = "#b9854d"
DIRT_L = "#e8c48f"
WOOD = "#b97a45"
WOOD_D = "#8a5430"
WOOD_L = "#d89a5e"
SKY_T = "#7cc8f0"
SKY_B = "#d9f1fb"

TEAM = {
    "self": dict(base="#4f9be8", light="#8cc6f7", dark="#2f6db8", deep="#1d4680",
                 pale="#d6ebff", frame="#3a7fd6", frame_d="#1f4f98"),
    "enemy": dict(base="#e8584a", light="#f79a86", dark="#b83a33", deep="#7a2424",
                  pale="#ffe0da", frame="#de4a3c", frame_d="#962a24"),
}

# ---------------------------------------------------------------- geometry
# A shape is a list of subpaths; a subpath is [start, segs, closed] where each seg is
# ("L", p) or ("C", c1, c2, p). Curves are kept as cubics so that any affine map is exact.

K = 0.5523  # cubic approximation of a quarter circle


def ellipse(cx, cy, rx, ry):
    k = K
    p0 = (cx + rx, cy)
    segs = [
        ("C", (cx + rx, cy + ry * k), (cx + rx * k, cy + ry), (cx, cy + ry)),
        ("C", (cx - rx * k, cy + ry), (cx - rx, cy + ry * k), (cx - rx, cy)),
        ("C", (cx - rx, cy - ry * k), (cx - rx * k, cy - ry), (cx, cy - ry)),
        ("C", (cx + rx * k, cy - ry), (cx + rx, cy - ry * k), (cx + rx, cy)),
    ]
    return [[p0, segs, True]]


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x, y, w, h, r=0.0):
    r = min(r, w / 2, h / 2)
    if r <= 0:
        return poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])
    k = 1 - K
    segs = [
        ("L", (x + w - r, y)),
        ("C", (x + w - r * k, y), (x + w, y + r * k), (x + w, y + r)),
        ("L", (x + w, y + h - r)),
        ("C", (x + w, y + h - r * k), (x + w - r * k, y + h), (x + w - r, y + h)),
        ("L", (x + r, y + h)),
        ("C", (x + r * k, y + h), (x, y + h - r * k), (x, y + h - r)),
        ("L", (x, y + r)),
        ("C", (x, y + r * k), (x + r * k, y), (x + r, y)),
    ]
    return [[(x + r, y), segs, True]]


def poly(pts, closed=True):
    pts = list(pts)
    return [[pts[0], [("L", p) for p in pts[1:]], closed]]


def line(*pts):
    return poly(pts, closed=False)


def path(d):
    """Absolute M L H V C Q Z path data, numbers separated by spaces or commas."""
    toks = d.replace(",", " ").split()
    shape, cur, start, segs, i, cmd = [], (0.0, 0.0), None, None, 0, None

    def num():
        nonlocal i
        v = float(toks[i])
        i += 1
        return v

    while i < len(toks):
        if toks[i].isalpha():
            cmd = toks[i]
            i += 1
        if cmd == "Z":
            if segs is not None:
                shape.append([start, segs, True])
            segs, cur = None, start
            cmd = None
            continue
        if cmd == "M":
            if segs is not None:
                shape.append([start, segs, False])
            cur = start = (num(), num())
            segs = []
            cmd = "L"
        elif cmd == "L":
            cur = (num(), num())
            segs.append(("L", cur))
        elif cmd == "H":
            cur = (num(), cur[1])
            segs.append(("L", cur))
        elif cmd == "V":
            cur = (cur[0], num())
            segs.append(("L", cur))
        elif cmd == "C":
            c1, c2, cur = (num(), num()), (num(), num()), (num(), num())
            segs.append(("C", c1, c2, cur))
        elif cmd == "Q":
            q, p = (num(), num()), (num(), num())
            c1 = (cur[0] + 2 / 3 * (q[0] - cur[0]), cur[1] + 2 / 3 * (q[1] - cur[1]))
            c2 = (p[0] + 2 / 3 * (q[0] - p[0]), p[1] + 2 / 3 * (q[1] - p[1]))
            segs.append(("C", c1, c2, p))
            cur = p
        else:
            raise ValueError("bad path data: " + d)
    if segs is not None:
        shape.append([start, segs, False])
    return shape


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def arc_pts(cx, cy, rx, ry, a0, a1, n=16):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * k / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / n))) for k in range(n + 1)]


def union(*shapes):
    out = []
    for s in shapes:
        out.extend(s)
    return out


# affine matrices as (a, b, c, d, e, f): x' = a x + c y + e, y' = b x + d y + f
I = (1, 0, 0, 1, 0, 0)


def mul(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def T(x, y):
    return (1, 0, 0, 1, x, y)


def S(sx, sy=None, cx=0.0, cy=0.0):
    sy = sx if sy is None else sy
    return mul(T(cx, cy), mul((sx, 0, 0, sy, 0, 0), T(-cx, -cy)))


def R(deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    co, si = math.cos(a), math.sin(a)
    return mul(T(cx, cy), mul((co, si, -si, co, 0, 0), T(-cx, -cy)))


def apply(m, p):
    a, b, c, d, e, f = m
    return (a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f)


def xform(shape, m):
    out = []
    for start, segs, closed in shape:
        ns = []
        for s in segs:
            ns.append((s[0],) + tuple(apply(m, p) for p in s[1:]))
        out.append([apply(m, start), ns, closed])
    return out


def flatten(sub, steps=24):
    """The points along one subpath, curves cut into short straight pieces."""
    start, segs, closed = sub
    pts, cur = [start], start
    for s in segs:
        if s[0] == "L":
            pts.append(s[1])
        elif s[0] == "Q":
            (x1, y1), (x2, y2) = s[1], s[2]
            for i in range(1, steps + 1):
                t = i / steps
                u = 1 - t
                pts.append((u * u * cur[0] + 2 * u * t * x1 + t * t * x2,
                            u * u * cur[1] + 2 * u * t * y1 + t * t * y2))
        elif s[0] == "C":
            (x1, y1), (x2, y2), (x3, y3) = s[1], s[2], s[3]
            for i in range(1, steps + 1):
                t = i / steps
                u = 1 - t
                pts.append((u ** 3 * cur[0] + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3,
                            u ** 3 * cur[1] + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3))
        cur = s[-1]
        if s[0] not in "LQC":
            raise ValueError("cannot dash a %s segment" % s[0])
    if closed:
        pts.append(start)
    return pts


def clip_convex(shape, clip):
    """The parts of `shape` inside the convex shape `clip` (no masks in nanosvg), as polygons."""
    window = flatten(clip[0])[:-1]
    turn = 1 if signed_area(poly(window)[0]) > 0 else -1
    out = []
    for sub in shape:
        pts = flatten(sub)[:-1] if sub[2] else flatten(sub)
        for (ax, ay), (bx, by) in zip(window, window[1:] + window[:1]):
            def inside(p):
                return turn * ((bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax)) >= 0

            def cross(p, q):
                dx, dy = q[0] - p[0], q[1] - p[1]
                den = (bx - ax) * dy - (by - ay) * dx
                t = ((ay - p[1]) * dx - (ax - p[0]) * dy) / den if den else 0
                return (ax + (bx - ax) * t, ay + (by - ay) * t)
            kept = []
            for i, cur in enumerate(pts):
                prev = pts[i - 1]
                if inside(cur):
                    if not inside(prev):
                        kept.append(cross(prev, cur))
                    kept.append(cur)
                elif inside(prev):
                    kept.append(cross(prev, cur))
            pts = kept
            if not pts:
                break
        if len(pts) >= 3:
            out += poly(pts)
    return out


def dashed(shape, pattern):
    """The dashes of a stroke as open subpaths of their own. SDL_image's rasteriser draws
    stroke-dasharray from memory it never clears, so dashed strokes came out different each time."""
    out = []
    for sub in shape:
        pts = flatten(sub)
        on, index, left = True, 0, pattern[0]
        dash = [pts[0]]
        for a, b in zip(pts, pts[1:]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            pos = 0.0
            while length - pos > left:
                pos += left
                t = pos / length
                p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                if on:
                    dash.append(p)
                    out.append([dash[0], [("L", q) for q in dash[1:]], False])
                else:
                    dash = [p]
                on, index = not on, (index + 1) % len(pattern)
                left = pattern[index]
            left -= length - pos
            if on:
                dash.append(b)
        if on and len(dash) > 1:
            out.append([dash[0], [("L", q) for q in dash[1:]], False])
    return out


def signed_area(sub):
    pts = [sub[0]] + [p for s in sub[1] for p in s[1:]]
    return sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts))) / 2


def reverse(sub):
    start, segs, closed = sub
    pts = [start] + [s[-1] for s in segs]
    out = []
    for k in range(len(segs) - 1, -1, -1):
        s = segs[k]
        if s[0] == "L":
            out.append(("L", pts[k]))
        else:
            out.append(("C", s[2], s[1], pts[k]))
    return [pts[-1], out, closed]


def oriented(shape):
    """Every subpath clockwise, so a nonzero fill of overlapping parts is their union."""
    return [sub if signed_area(sub) >= 0 else reverse(sub) for sub in shape]


def fmt(v):
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def pt(p):
    return fmt(p[0]) + "," + fmt(p[1])


def d_of(shape):
    out = []
    for start, segs, closed in shape:
        out.append("M" + pt(start))
        last = None
        for s in segs:
            out.append((s[0] if s[0] != last else " ") + " ".join(pt(p) for p in s[1:]))
            last = s[0]
        if closed:
            out.append("Z")
    return "".join(out)


def hexc(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(c1, c2, t):
    a, b = hexc(c1), hexc(c2)
    return "#%02x%02x%02x" % tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# ---------------------------------------------------------------- canvas


class Canvas:
    """Collects paths under a transform stack and writes one flat SVG file."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.items = []
        self.defs = []
        self.stack = [I]
        self.gid = 0

    # transform stack
    def push(self, m):
        self.stack.append(mul(self.stack[-1], m))

    def pop(self):
        self.stack.pop()

    def scale_now(self):
        a, b, c, d, _, _ = self.stack[-1]
        return math.sqrt(abs(a * d - b * c))

    # gradients (objectBoundingBox units; stops are (offset, colour[, opacity]))
    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        self.gid += 1
        gid = "g%d" % self.gid
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            fmt2(s[0]), s[1], (' stop-opacity="%s"' % fmt2(s[2])) if len(s) > 2 else "") for s in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, pc(x1), pc(y1), pc(x2), pc(y2), st))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5):
        self.gid += 1
        gid = "g%d" % self.gid
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            fmt2(s[0]), s[1], (' stop-opacity="%s"' % fmt2(s[2])) if len(s) > 2 else "") for s in stops)
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                         % (gid, pc(cx), pc(cy), pc(r), st))
        return "url(#%s)" % gid

    def add(self, shape, fill=None, stroke=None, sw=0.0, op=1.0, dash=None, cap=None, join=None,
            evenodd=False):
        shape = xform(shape, self.stack[-1])
        if dash and stroke and sw > 0:
            shape = dashed(shape, [x * self.scale_now() for x in dash])
        attrs = ['d="%s"' % d_of(shape)]
        attrs.append('fill="%s"' % (fill or "none"))
        if stroke and sw > 0:
            attrs.append('stroke="%s" stroke-width="%s"' % (stroke, fmt2(sw * self.scale_now())))
            if cap:
                attrs.append('stroke-linecap="%s"' % cap)
            if join:
                attrs.append('stroke-linejoin="%s"' % join)
        if op < 1:
            attrs.append('opacity="%s"' % fmt2(op))
        if evenodd:
            attrs.append('fill-rule="evenodd"')
        self.items.append("<path %s/>" % " ".join(attrs))

    def outline(self, shapes, width, color=OUT):
        """A sticker outline: the union of all parts, filled and stroked in one colour."""
        self.add(oriented(union(*shapes)), fill=color, stroke=color, sw=width)

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        body = '<g stroke-linejoin="round" stroke-linecap="round">%s</g>' % "".join(self.items)
        return head + defs + body + "</svg>\n"

    def save(self, rel):
        full = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(self.svg())
        WRITTEN.append((rel, self.w, self.h))


def pc(v):
    # nanosvg reads bare bounding-box fractions as pixels; percentages work everywhere
    return fmt2(v * 100) + "%"


def fmt2(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return s if s not in ("", "-0") else "0"


WRITTEN = []


# ---------------------------------------------------------------- bulls
# Drawn facing right in a design frame 100 units high; the engine mirrors the opponent's.
# Each style has a body part and a head part, so the spawner cards can show the head alone.

BULL_SIZE = {1: (110, 90), 2: (120, 95), 3: (130, 100), 4: (140, 105), 5: (150, 110)}
THIN = 1.8
MITER = "miter"


def bounds(shapes):
    pts = [p for s in shapes for sub in s for p in [sub[0]] + [q for seg in sub[1] for q in seg[1:]]]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


def horn_round(x, y, length, width, lean=0.75):
    """A curved cartoon horn rising from (x, y) and bending forward."""
    tx, ty = x + length * lean, y - length
    return path("M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f Z" % (
        x - width / 2, y,
        x - width * 0.5 - length * 0.2, y - length * 0.55, tx - length * 0.45, ty - length * 0.05, tx, ty,
        tx - length * 0.25, ty + length * 0.3, x + width * 0.6, y - length * 0.3, x + width / 2, y))


class Bull:
    """Proportions shared by both styles: body centre and radii, leg width, head and horns.
    FRAME holds each style's numbers: (rx, ry, ry per type, leg per type, head r, head gap,
    head gap in radii, head y, head y per type, horn lengths)."""
    FRAME = None

    def __init__(self, t):
        rx, ry, ry_t, leg_t, hr, gap, gap_r, hy, hy_t, horns = self.FRAME
        self.t = t
        dw = 100 * BULL_SIZE[t][0] / BULL_SIZE[t][1]
        self.dw, self.ground = dw, 95.5
        self.bx, self.by = dw * 0.42, 56 - t * 0.4
        self.rx, self.ry = dw * (rx + 0.012 * t), ry + t * ry_t
        self.lw = 9 + t * leg_t
        self.hr = hr + t * 0.7
        self.hx, self.hy = dw - gap - self.hr * gap_r, hy - t * hy_t
        self.horn_len = horns[t]


class RoundBull(Bull):
    """Set 1: soft round cartoon bull, parts outlined like a sticker."""
    FRAME = (0.27, 20, 1.3, 1.1, 17, 5, 0.95, 41, 0.2, [0, 5, 9, 12, 15, 18])

    # -- head
    def head_parts(self):
        t, hx, hy, hr = self.t, self.hx, self.hy, self.hr
        p = dict(
            head=ellipse(hx, hy, hr * 0.95, hr),
            snout=ellipse(hx + hr * 0.35, hy + hr * 0.62, hr * 0.72, hr * 0.5),
            ear=xform(ellipse(hx - hr * 0.95, hy - hr * 0.35, hr * 0.55, hr * 0.28), R(-20, hx - hr * 0.95, hy - hr * 0.35)),
            horn_far=horn_round(hx + hr * 0.2, hy - hr * 0.75, self.horn_len, 5 + t * 0.6) if self.horn_len else [],
            horn_near=horn_round(hx - hr * 0.35, hy - hr * 0.8, self.horn_len, 5.5 + t * 0.7) if self.horn_len else [],
        )
        return p

    def draw_head(self, cv, c):
        t, hx, hy, hr = self.t, self.hx, self.hy, self.hr
        p = self.head_parts()
        if p["horn_far"]:
            cv.add(p["horn_far"], fill=GOLD_D if t == 5 else HORN_D, stroke=OUT, sw=THIN)
        cv.add(p["ear"], fill=c["dark"], stroke=OUT, sw=THIN)
        cv.add(xform(ellipse(hx - hr * 0.95, hy - hr * 0.35, hr * 0.35, hr * 0.14), R(-20, hx - hr * 0.95, hy - hr * 0.35)),
               fill=SNOUT)
        cv.add(p["head"], fill=cv.lin([(0, c["light"]), (1, c["base"])]), stroke=OUT, sw=THIN)
        if p["horn_near"]:
            cv.add(p["horn_near"], fill=GOLD if t == 5 else HORN, stroke=OUT, sw=THIN)
            cv.add(horn_round(hx - hr * 0.35 + 1, hy - hr * 0.8 - 1, self.horn_len * 0.55, 2.2), fill=WHITE, op=0.55)
        ex, ey = hx + hr * 0.12, hy - hr * 0.12
        er = hr * (0.34 - t * 0.02)
        if t == 1:
            cv.add(ellipse(hx - hr * 0.2, hy - hr * 0.55, hr * 0.28, hr * 0.2), fill=WHITE, op=0.8)
        cv.add(ellipse(ex, ey, er, er * 1.1), fill=WHITE, stroke=OUT, sw=1.5)
        cv.add(circle(ex + er * 0.3, ey + er * 0.1, er * 0.58), fill=OUT)
        cv.add(circle(ex + er * 0.45, ey - er * 0.15, er * 0.2), fill=WHITE)
        if t <= 2:
            cv.add(circle(hx - hr * 0.25, hy + hr * 0.3, hr * 0.17), fill="#ff8fa3", op=0.6)
        if t >= 3:
            lift = [0, 0, 0, 0.35, 0.55, 0.7][t]
            cv.add(line((ex - er * 1.2, ey - er * (1.3 + lift)), (ex + er * 1.1, ey - er * 1.0)), stroke=OUT, sw=2.4 + t * 0.2)
        cv.add(p["snout"], fill=SNOUT, stroke=OUT, sw=THIN)
        sx, sy = hx + hr * 0.35, hy + hr * 0.62
        for dx in (-0.3, 0.3):
            cv.add(ellipse(sx + hr * dx + hr * 0.12, sy - hr * 0.05, hr * 0.1, hr * 0.16), fill=SNOUT_D)
        cv.add(path("M %f %f Q %f %f %f %f" % (sx - hr * 0.2, sy + hr * 0.28, sx + hr * 0.1, sy + hr * 0.38,
                                              sx + hr * 0.45, sy + hr * 0.24)), stroke=OUT, sw=1.4)
        if t >= 4:
            ring = ellipse(sx + hr * 0.12, sy + hr * 0.22, hr * 0.2, hr * 0.18)
            cv.add(ring, stroke=OUT, sw=4.2)
            cv.add(ring, stroke=GOLD, sw=2.2)

    # -- body
    def legs(self):
        bx, rx, lw, g = self.bx, self.rx, self.lw, self.ground
        top = self.by + self.ry * 0.2
        leg = lambda x, bot: rect(x, top, lw, bot - top, lw * 0.45)
        return [leg(bx - rx * 0.5, g - 1), leg(bx + rx * 0.55, g - 1), leg(bx - rx * 0.78, g), leg(bx + rx * 0.3, g)]

    def tail(self):
        bx, by, rx, ry = self.bx, self.by, self.rx, self.ry
        d = path("M %f %f C %f %f %f %f %f %f" % (bx - rx * 0.92, by - ry * 0.3, bx - rx - 9, by - ry * 0.2,
                                                  bx - rx - 6, by + ry * 0.5, bx - rx - 9, by + ry * 0.9))
        tuft = ellipse(bx - rx - 9, by + ry * 0.9 + 3, 3.5 + self.t * 0.3, 5 + self.t * 0.3)
        return d, tuft

    def body_parts(self):
        bx, by, rx, ry = self.bx, self.by, self.rx, self.ry
        body = ellipse(bx, by, rx, ry)
        hump = ellipse(bx + rx * 0.35, by - ry * 0.45, rx * 0.5, ry * 0.6) if self.t >= 4 else []
        return body, hump

    def silhouette(self):
        """Every outlined part, and the tail line drawn apart from them."""
        tail, tuft = self.tail()
        return self.legs() + list(self.body_parts()) + [tuft] + list(self.head_parts().values()), tail

    def draw(self, cv, team, ghost=False):
        c, t = TEAM[team], self.t
        bx, by, rx, ry, lw, g = self.bx, self.by, self.rx, self.ry, self.lw, self.ground
        legs = self.legs()
        tail, tuft = self.tail()
        body, hump = self.body_parts()
        parts = self.silhouette()[0]
        if ghost:
            cv.add(oriented(union(*parts)), fill=WHITE, op=0.55)
            cv.add(tail, stroke=WHITE, sw=4, op=0.55)
            return
        cv.add(ellipse(bx, g + 0.5, rx * 1.1, 3.5), fill=OUT, op=0.18)
        cv.add(tail, stroke=OUT, sw=7.5)
        cv.add(tail, stroke=c["dark"], sw=3.5)
        cv.outline(parts, 5.5)
        for leg in legs[:2]:
            cv.add(leg, fill=c["dark"], stroke=OUT, sw=THIN)
        cv.add(tuft, fill=c["deep"], stroke=OUT, sw=THIN)
        cv.add(body, fill=cv.lin([(0, c["light"]), (0.45, c["base"]), (1, c["dark"])]), stroke=OUT, sw=THIN)
        if hump:
            cv.add(hump, fill=cv.lin([(0, c["light"]), (1, c["base"])]))
        cv.add(ellipse(bx + rx * 0.05, by + ry * 0.55, rx * 0.62, ry * 0.35), fill=c["pale"], op=0.55)
        self.markings(cv, c)
        for leg in legs[2:]:
            cv.add(leg, fill=c["base"], stroke=OUT, sw=THIN)
        hoof_h = 5 + t * 0.4
        for k, leg in enumerate(legs):
            x0, bot = leg[0][0][0] - lw * 0.45, g - (1 if k < 2 else 0)
            cv.add(rect(x0, bot - hoof_h, lw, hoof_h, 2.5), fill=HOOF, stroke=OUT, sw=THIN)
            if t == 5 and k >= 2:
                cv.add(rect(x0 - 0.5, bot - hoof_h - 5, lw + 1, 4, 1.5), fill=GOLD, stroke=OUT, sw=1.2)
        self.draw_head(cv, c)
        if t == 5:
            sy = self.hy + self.hr * 0.62
            for k in range(2):
                cv.add(circle(self.dw - 3 - k * 4, sy - 4 - k * 7, 2.2 + k), fill=WHITE, stroke=OUT, sw=1.2, op=0.9)

    def markings(self, cv, c):
        t, bx, by, rx, ry = self.t, self.bx, self.by, self.rx, self.ry
        if t == 2 or t == 5:
            spots = [(-0.45, -0.2, 0.22, 0.3, 20), (0.05, -0.45, 0.2, 0.22, -10), (-0.05, 0.2, 0.14, 0.18, 0)]
            for sx, sy, a, b, rot in spots:
                cx, cy = bx + rx * sx, by + ry * sy
                cv.add(xform(ellipse(cx, cy, rx * a, ry * b), R(rot, cx, cy)), fill=c["deep"], op=0.85)
        if t == 3:
            nx, ny = bx + rx * 0.78, by - ry * 0.45
            cv.add(path("M %f %f Q %f %f %f %f L %f %f Z" % (nx - 7, ny - 6, nx + 6, ny - 2, nx + 8, ny + 10,
                                                            nx - 2, ny + 20)), fill=GOLD, stroke=OUT, sw=1.8)
            for dx, dy in ((0, 4), (3, 10), (-1, 13)):
                cv.add(circle(nx + dx, ny + dy, 1.3), fill=WHITE)
        if t == 4:
            cv.add(path("M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f Z" % (
                bx - rx * 0.8, by - ry * 0.55, bx - rx * 0.3, by - ry * 1.15, bx + rx * 0.6, by - ry * 1.55,
                bx + rx * 0.9, by - ry * 0.6, bx + rx * 0.4, by - ry * 0.2, bx - rx * 0.3, by - ry * 0.15,
                bx - rx * 0.8, by - ry * 0.55)), fill=c["deep"], op=0.8)
        if t == 5:
            cv.add(star(bx - rx * 0.1, by + ry * 0.05, ry * 0.42, ry * 0.2), fill=GOLD, stroke=OUT, sw=1.5)


class AngularBull(Bull):
    """Set 2: faceted low-poly bull with sharp spikes and flat two-tone planes."""
    FRAME = (0.28, 19, 1.4, 1.2, 16, 6, 1.05, 42, 0.3, [0, 6, 10, 13, 16, 19])

    def __init__(self, t):
        super().__init__(t)
        self.hump = 0.25 + 0.1 * t

    def H(self, u, v):
        return (self.hx + self.hr * u, self.hy + self.hr * v)

    # -- head
    def head_parts(self):
        H, t = self.H, self.t
        hb = H(-0.35, -0.78)

        def horn(x, y, L, w):
            return poly([(x - w / 2, y + 1), (x - L * 0.28, y - L * 0.5), (x + L * 0.45, y - L), (x + w * 0.2, y - L * 0.42),
                         (x + w / 2, y + 1)])

        L = self.horn_len
        return dict(
            head=poly([H(-0.95, -0.65), H(0.35, -0.9), H(0.9, -0.25), H(1.1, 0.6), H(0.65, 1.08), H(-0.35, 0.85), H(-1.05, 0.15)]),
            snout=poly([H(0.2, 0.25), H(1.0, 0.18), H(1.12, 0.82), H(0.68, 1.1), H(0.1, 0.85)]),
            ear=poly([H(-0.6, -0.5), H(-1.55, -0.55), H(-0.75, -0.1)]),
            horn_far=horn(hb[0] + self.hr * 0.55, hb[1] - 1, L * 0.92, 5 + t * 0.6) if L else [],
            horn_near=horn(hb[0], hb[1], L, 6 + t * 0.7) if L else [],
        )

    def draw_head(self, cv, c):
        H, t, hr = self.H, self.t, self.hr
        p = self.head_parts()
        hb = H(-0.35, -0.78)
        if p["horn_far"]:
            cv.add(p["horn_far"], fill=GOLD_D if t == 5 else HORN_D, stroke=OUT, sw=THIN, join=MITER)
        cv.add(p["ear"], fill=c["dark"], stroke=OUT, sw=THIN, join=MITER)
        cv.add(poly([H(-0.7, -0.42), H(-1.3, -0.5), H(-0.78, -0.2)]), fill=SNOUT)
        cv.add(p["head"], fill=c["base"], stroke=OUT, sw=THIN, join=MITER)
        cv.add(poly([H(-0.95, -0.65), H(0.35, -0.9), H(0.9, -0.25), H(0.1, -0.2)]), fill=c["light"])
        cv.add(poly([H(-1.05, 0.15), H(-0.35, 0.85), H(0.1, 0.85), H(-0.2, 0.2)]), fill=c["dark"], op=0.7)
        if p["horn_near"]:
            L = self.horn_len
            cv.add(p["horn_near"], fill=GOLD if t == 5 else HORN, stroke=OUT, sw=THIN, join=MITER)
            cv.add(poly([(hb[0] - 1.5, hb[1]), (hb[0] - L * 0.22, hb[1] - L * 0.45), (hb[0] + 0.5, hb[1] - L * 0.3)]),
                   fill=WHITE, op=0.55)
        if t == 1:
            cv.add(poly([H(-0.35, -0.6), H(0.0, -0.72), H(-0.1, -0.35)]), fill=WHITE, op=0.8)
        ex, ey = H(0.28, -0.22)
        er = hr * (0.3 - t * 0.015)
        cv.add(poly([(ex - er, ey), (ex, ey - er * 1.1), (ex + er, ey), (ex, ey + er * 1.1)]), fill=WHITE, stroke=OUT,
               sw=1.5, join=MITER)
        cv.add(rect(ex - er * 0.15, ey - er * 0.45, er * 0.8, er * 0.9), fill=OUT)
        if t >= 2:
            lift = [0, 0, 0.15, 0.35, 0.55, 0.7][t]
            cv.add(poly([(ex - er * 1.4, ey - er * (1.5 + lift)), (ex + er * 1.3, ey - er * 1.1), (ex + er * 1.2, ey - er * 1.55),
                         (ex - er * 1.3, ey - er * (2.0 + lift))]), fill=OUT)
        cv.add(p["snout"], fill=SNOUT, stroke=OUT, sw=THIN, join=MITER)
        cv.add(poly([H(0.1, 0.85), H(0.68, 1.1), H(1.12, 0.82), H(0.9, 0.85), H(0.5, 0.95)]), fill=SNOUT_D, op=0.7)
        for u in (0.55, 0.9):
            n = H(u, 0.45)
            cv.add(poly([(n[0] - 1.8, n[1] - 2.2), (n[0] + 1.8, n[1] - 2.2), (n[0], n[1] + 2.4)]), fill=SNOUT_D)
        if t >= 4:
            rc = H(0.78, 0.82)
            ring = poly([(rc[0] - 3, rc[1]), (rc[0], rc[1] - 3), (rc[0] + 3, rc[1]), (rc[0], rc[1] + 3.5)])
            cv.add(ring, stroke=OUT, sw=4.2, join=MITER)
            cv.add(ring, stroke=GOLD, sw=2.2, join=MITER)

    # -- body
    def legs(self):
        bx, rx, lw, g = self.bx, self.rx, self.lw, self.ground
        top = self.by + self.ry * 0.1
        leg = lambda x, bot: poly([(x, top), (x + lw, top), (x + lw * 0.9, bot), (x + lw * 0.1, bot)])
        return [leg(bx - rx * 0.5, g - 1), leg(bx + rx * 0.5, g - 1), leg(bx - rx * 0.8, g), leg(bx + rx * 0.25, g)]

    def leg_feet(self):
        bx, rx, g = self.bx, self.rx, self.ground
        return [(bx - rx * 0.5, g - 1), (bx + rx * 0.5, g - 1), (bx - rx * 0.8, g), (bx + rx * 0.25, g)]

    def points(self):
        bx, by, rx, ry = self.bx, self.by, self.rx, self.ry
        return dict(
            rear_top=(bx - rx, by - ry * 0.45), back=(bx - rx * 0.55, by - ry),
            shoulder=(bx + rx * 0.45, by - ry * (1 + self.hump)), chest=(bx + rx * 1.02, by - ry * 0.15),
            belly_f=(bx + rx * 0.72, by + ry), belly_b=(bx - rx * 0.72, by + ry * 0.92), rear=(bx - rx * 1.04, by + ry * 0.25))

    def tail(self):
        bx, by, rx, ry = self.bx, self.by, self.rx, self.ry
        pts = [(bx - rx * 0.98, by - ry * 0.3), (bx - rx - 8, by - ry * 0.05), (bx - rx - 4, by + ry * 0.45),
               (bx - rx - 8, by + ry * 0.8)]
        tx, ty = pts[-1]
        return line(*pts), poly([(tx - 4, ty - 2), (tx + 3, ty - 1), (tx + 1, ty + 9), (tx - 5, ty + 7)])

    def body(self):
        P = self.points()
        return poly([P[k] for k in ("rear_top", "back", "shoulder", "chest", "belly_f", "belly_b", "rear")])

    def silhouette(self):
        """Every outlined part, and the tail line drawn apart from them."""
        tail, tuft = self.tail()
        return self.legs() + [self.body(), tuft] + list(self.head_parts().values()), tail

    def draw(self, cv, team, ghost=False):
        c, t = TEAM[team], self.t
        bx, by, rx, ry, lw, g = self.bx, self.by, self.rx, self.ry, self.lw, self.ground
        P = self.points()
        body = self.body()
        legs = self.legs()
        tail, tuft = self.tail()
        parts = self.silhouette()[0]
        if ghost:
            cv.add(oriented(union(*parts)), fill=WHITE, op=0.55)
            cv.add(tail, stroke=WHITE, sw=4, op=0.55, join=MITER)
            return
        cv.add(poly([(bx - rx * 1.1, g + 2), (bx + rx * 1.1, g + 2), (bx + rx * 0.9, g - 2), (bx - rx * 0.9, g - 2)]),
               fill=OUT, op=0.18)
        cv.add(tail, stroke=OUT, sw=7.5, join=MITER)
        cv.add(tail, stroke=c["dark"], sw=3.5, join=MITER)
        cv.outline(parts, 5.5)
        for lg in legs[:2]:
            cv.add(lg, fill=c["dark"], stroke=OUT, sw=THIN, join=MITER)
        cv.add(tuft, fill=c["deep"], stroke=OUT, sw=THIN, join=MITER)
        cv.add(body, fill=c["base"], stroke=OUT, sw=THIN, join=MITER)
        mid_b, mid_f = (bx - rx * 0.7, by - ry * 0.05), (bx + rx * 0.62, by - ry * 0.1)
        cv.add(poly([P["rear_top"], P["back"], P["shoulder"], P["chest"], mid_f, mid_b]), fill=c["light"])
        cv.add(poly([P["back"], P["shoulder"], (bx + rx * 0.1, by - ry * 0.35)]), fill=WHITE, op=0.25)
        cv.add(poly([P["rear"], mid_b, (bx - rx * 0.1, by + ry * 0.35), P["belly_b"]]), fill=c["dark"], op=0.6)
        cv.add(poly([(bx - rx * 0.1, by + ry * 0.35), mid_f, P["chest"], P["belly_f"], P["belly_b"]]), fill=c["dark"], op=0.85)
        self.markings(cv, c, P)
        for lg in legs[2:]:
            cv.add(lg, fill=c["base"], stroke=OUT, sw=THIN, join=MITER)
        hoof_h = 5 + t * 0.4
        for k, (x0, bot) in enumerate(self.leg_feet()):
            cv.add(poly([(x0 + lw * 0.06, bot - hoof_h), (x0 + lw * 0.94, bot - hoof_h), (x0 + lw, bot), (x0, bot)]),
                   fill=HOOF, stroke=OUT, sw=THIN, join=MITER)
            if t == 5 and k >= 2:
                cv.add(poly([(x0, bot - hoof_h - 5), (x0 + lw, bot - hoof_h - 5), (x0 + lw * 0.95, bot - hoof_h - 1),
                             (x0 + lw * 0.05, bot - hoof_h - 1)]), fill=GOLD, stroke=OUT, sw=1.2, join=MITER)
        self.draw_head(cv, c)

    def markings(self, cv, c, P):
        t, bx, by, rx, ry = self.t, self.bx, self.by, self.rx, self.ry
        if t == 2:
            for u, v, k in ((-0.6, -0.25, 1.0), (0.05, -0.5, 0.8), (-0.2, 0.3, 0.7)):
                x, y = bx + rx * u, by + ry * v
                cv.add(poly([(x - 7 * k, y + 4 * k), (x + 2 * k, y - 7 * k), (x + 7 * k, y + 5 * k)]), fill=c["deep"], op=0.85)
        if t == 3:
            for u in (-0.55, -0.2, 0.15):
                x = bx + rx * u
                cv.add(poly([(x, by - ry * 0.85), (x + 6, by - ry * 0.85), (x + 12, by), (x + 6, by + ry * 0.7),
                             (x, by + ry * 0.7), (x + 6, by)]), fill=c["deep"], op=0.85)
        if t == 4:
            plate = poly([(bx - rx * 0.7, by - ry * 0.7), (bx - rx * 0.45, by - ry * 1.02), (bx + rx * 0.45, by - ry * 1.48),
                          (bx + rx * 0.75, by - ry * 0.7), (bx + rx * 0.4, by - ry * 0.2), (bx - rx * 0.55, by - ry * 0.25)])
            cv.add(plate, fill="#9aa7b8", stroke=OUT, sw=1.8, join=MITER)
            cv.add(poly([(bx - rx * 0.45, by - ry * 1.02), (bx + rx * 0.45, by - ry * 1.48), (bx + rx * 0.6, by - ry * 0.95),
                         (bx - rx * 0.5, by - ry * 0.7)]), fill="#c8d2de")
            for u, v in ((-0.45, -0.45), (0.0, -0.5), (0.45, -0.55), (0.3, -1.05), (-0.2, -0.85)):
                cv.add(circle(bx + rx * u, by + ry * v, 1.4), fill=OUT)
        if t == 5:
            (x0, y0), (x1, y1) = P["back"], P["shoulder"]
            for k in range(4):
                a = k / 4 + 0.06
                x, y = x0 + (x1 - x0) * a, y0 + (y1 - y0) * a
                cv.add(poly([(x - 4, y + 2), (x + 1, y - 9 - k), (x + 5, y + 1)]), fill=GOLD, stroke=OUT, sw=1.5, join=MITER)
            cx, cy = bx - rx * 0.15, by + ry * 0.05
            cv.add(poly([(cx + 2, cy - 12), (cx - 6, cy + 2), (cx - 0.5, cy + 2), (cx - 3, cy + 12), (cx + 7, cy - 2),
                         (cx + 1.5, cy - 2), (cx + 5, cy - 12)]), fill=GOLD, stroke=OUT, sw=1.5, join=MITER)


BULL_STYLES = {1: RoundBull, 2: AngularBull}


def make_bull(team, art_set, t, ghost=False):
    """A bull sprite; the drawing is fitted inside the file with room for its outline."""
    w, h = BULL_SIZE[t]
    cv = Canvas(w, h)
    bull = BULL_STYLES[art_set](t)
    parts, tail = bull.silhouette()
    x0, y0, x1, y1 = bounds([p for p in parts if p] + [tail])
    m = 4.0
    x0, y0, x1, y1 = x0 - m, y0 - m, x1 + m, y1 + m
    s = min(w / (x1 - x0), h / (y1 - y0), h / 100)
    cv.push(mul(T(w / 2, h), mul(S(s), T(-(x0 + x1) / 2, -y1))))
    bull.draw(cv, team, ghost)
    return cv


def card_head(cv, team, art_set, t, box=(6, 10, 88, 84)):
    """The bull's head alone, fitted inside `box` (x, y, w, h) with a sticker outline."""
    c = TEAM[team]
    bull = BULL_STYLES[art_set](t)
    parts = list(bull.head_parts().values())
    x0, y0, x1, y1 = bounds([p for p in parts if p])
    bx, by, bw, bh = box
    k = min(bw / (x1 - x0), bh / (y1 - y0))
    cv.push(mul(T(bx + bw / 2, by + bh / 2), mul(S(k), T(-(x0 + x1) / 2, -(y0 + y1) / 2))))
    cv.outline(parts, 4.5)
    bull.draw_head(cv, c)
    cv.pop()


def make_card(team, art_set, t):
    """A card's bull icon: the head alone on a clear ground, so the charge behind it shows
    across the whole card; the type number rides on it as a badge (a template child)."""
    cv = Canvas(100, 100)
    card_head(cv, team, art_set, t)
    return cv


# ---------------------------------------------------------------- lettering
# Chunky letters are stroked skeletons in a cell one unit high (y down); round caps and joins
# make them bubbly. Only the letters the art spells are defined.

GLYPHS = {
    "A": (0.7, "M 0 1 L 0.35 0 L 0.7 1 M 0.15 0.64 L 0.55 0.64"),
    "D": (0.62, "M 0 0 L 0 1 L 0.22 1 C 0.78 1 0.78 0 0.22 0 Z"),
    "E": (0.52, "M 0.52 0 L 0 0 L 0 1 L 0.52 1 M 0 0.5 L 0.42 0.5"),
    "I": (0.0, "M 0 0 L 0 1"),
    "L": (0.5, "M 0 0 L 0 1 L 0.5 1"),
    "M": (0.8, "M 0 1 L 0 0 L 0.4 0.6 L 0.8 0 L 0.8 1"),
    "N": (0.62, "M 0 1 L 0 0 L 0.62 1 L 0.62 0"),
    "O": (0.72, "M 0.36 0 C 0.84 0 0.84 1 0.36 1 C -0.12 1 -0.12 0 0.36 0 Z"),
    "P": (0.56, "M 0 1 L 0 0 L 0.28 0 C 0.7 0 0.7 0.56 0.28 0.56 L 0 0.56"),
    "R": (0.6, "M 0 1 L 0 0 L 0.28 0 C 0.7 0 0.7 0.56 0.28 0.56 L 0 0.56 M 0.26 0.56 L 0.6 1"),
    "S": (0.58, "M 0.56 0.14 C 0.45 -0.03 0.03 -0.04 0.03 0.26 C 0.03 0.53 0.56 0.45 0.56 0.74 C 0.56 1.05 0.1 1.05 0 0.86"),
    "T": (0.66, "M 0 0 L 0.66 0 M 0.33 0 L 0.33 1"),
    "U": (0.62, "M 0 0 L 0 0.62 C 0 1.04 0.62 1.04 0.62 0.62 L 0.62 0"),
    "V": (0.7, "M 0 0 L 0.35 1 L 0.7 0"),
    "W": (0.95, "M 0 0 L 0.22 1 L 0.475 0.38 L 0.73 1 L 0.95 0"),
    "Y": (0.66, "M 0 0 L 0.33 0.5 L 0.66 0 M 0.33 0.5 L 0.33 1"),
    "!": (0.0, "M 0 0 L 0 0.6 M 0 0.95 L 0 0.96"),
    " ": (0.35, ""),
}


def text_width(txt, size, weight=0.3, gap=0.12):
    return sum(GLYPHS[ch][0] * size + size * weight + gap * size for ch in txt) - gap * size


def text_shapes(txt, x, y, size, weight=0.3, gap=0.12, wobble=0.0, seed=1):
    """Skeleton shapes of `txt` centred on x with its top at y; returns (shapes, stroke width)."""
    sw = size * weight
    adv = [GLYPHS[ch][0] * size + sw + gap * size for ch in txt]
    width = text_width(txt, size, weight, gap)
    cx = x - width / 2 + sw / 2
    rnd = random.Random(seed)
    out = []
    for ch, a in zip(txt, adv):
        w, d = GLYPHS[ch]
        if d:
            m = mul(T(cx, y), S(size))
            if wobble:
                m = mul(R(rnd.uniform(-wobble, wobble), cx + w * size / 2, y + size / 2), m)
            out.append(xform(path(d), m))
        cx += a
    return out, sw


def draw_text(cv, txt, x, y, size, fill, edge=OUT, weight=0.3, outline=0.16, shine=None, wobble=0.0, shadow=True,
              seed=1, max_w=None):
    """Letters in three passes: drop shadow, outline, fill, and a thin shine line on top."""
    if max_w:
        full = text_width(txt, size, weight) + size * (weight + outline)
        if full > max_w:
            shrink = max_w / full
            y += size * (1 - shrink) / 2
            size *= shrink
    shapes, sw = text_shapes(txt, x, y, size, weight, wobble=wobble, seed=seed)
    ow = sw + size * outline
    if shadow:
        cv.push(T(0, size * 0.07))
        for s in shapes:
            cv.add(s, stroke=OUT, sw=ow, op=0.35)
        cv.pop()
    for s in shapes:
        cv.add(s, stroke=edge, sw=ow)
    for s in shapes:
        cv.add(s, stroke=fill, sw=sw)
    if shine:
        cv.push(T(-sw * 0.12, -sw * 0.16))
        for s in shapes:
            cv.add(s, stroke=shine, sw=sw * 0.3, op=0.8)
        cv.pop()


# ---------------------------------------------------------------- user interface

BTN = {
    "green": ("#8be05a", "#4cae32", "#2f7d22"),
    "blue": ("#7cc0ff", "#3d8ee6", "#215fb0"),
    "orange": ("#ffc75a", "#ff9a26", "#d0631a"),
    "red": ("#ff8a7a", "#ea4f43", "#a8302b"),
    "grey": ("#d6dae0", "#a3abb6", "#6f7884"),
    "purple": ("#c79bff", "#9361e6", "#6338b0"),
}


def glossy_rect(cv, x, y, w, h, r, colours, edge=4.5, depth=8):
    light, base, dark = colours
    cv.add(rect(x, y + depth, w, h - depth, r), fill=dark, stroke=OUT, sw=edge)
    cv.add(rect(x, y, w, h - depth, r), fill=cv.lin([(0, light), (1, base)]), stroke=OUT, sw=edge)
    cv.add(rect(x + r * 0.45, y + edge + 3, w - r * 0.9, (h - depth) * 0.36, min(r * 0.6, (h - depth) * 0.18)),
           fill=WHITE, op=0.32)


def glossy_circle(cv, cx, cy, r, colours, edge=4.5, depth=7):
    light, base, dark = colours
    cv.add(circle(cx, cy + depth / 2, r - depth / 2), fill=dark, stroke=OUT, sw=edge)
    cv.add(circle(cx, cy - depth / 2, r - depth / 2), fill=cv.lin([(0, light), (1, base)]), stroke=OUT, sw=edge)
    cv.add(ellipse(cx, cy - r * 0.42, r * 0.58, r * 0.26), fill=WHITE, op=0.32)


def wide_button(colour):
    cv = Canvas(420, 120)
    glossy_rect(cv, 5, 5, 410, 110, 44, BTN[colour])
    return cv


def round_base(colour):
    cv = Canvas(120, 120)
    glossy_circle(cv, 60, 60, 55, BTN[colour])
    return cv


def glyph(cv, shapes, fill=WHITE, stroke_w=0, evenodd=False):
    """An icon on a round button: a soft drop shadow, then the white glyph with a thin edge."""
    cv.push(T(0, 3))
    for s, w in shapes:
        cv.add(s, fill=None if w else OUT, stroke=OUT if w else None, sw=w, op=0.3, evenodd=evenodd)
    cv.pop()
    for s, w in shapes:
        if w:
            cv.add(s, stroke=OUT, sw=w + 5)
    for s, w in shapes:
        if not w:
            cv.add(s, fill=fill, stroke=OUT, sw=3, evenodd=evenodd)
    for s, w in shapes:
        if w:
            cv.add(s, stroke=fill, sw=w)


def gear(cx, cy, r_out, r_in, teeth=8):
    pts = []
    for k in range(teeth):
        a = 360 / teeth * k
        for da, r in ((-13, r_in), (-8, r_out), (8, r_out), (13, r_in)):
            t = math.radians(a + da)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return poly(pts)


def speaker():
    return poly([(30, 50), (44, 50), (60, 35), (60, 85), (44, 70), (30, 70)])


def note_shapes():
    return [(poly([(50, 38), (84, 30), (84, 40), (50, 48)]), 0),
            (rect(50, 40, 7, 36, 2), 0), (rect(77, 32, 7, 36, 2), 0),
            (xform(ellipse(46, 77, 10, 7.5), R(-20, 46, 77)), 0), (xform(ellipse(73, 69, 10, 7.5), R(-20, 73, 69)), 0)]


ICONS = {
    "pause": ("orange", lambda: [(rect(38, 34, 16, 52, 5), 0), (rect(66, 34, 16, 52, 5), 0)]),
    "play": ("green", lambda: [(path("M 44 34 L 86 58 Q 89 60 86 62 L 44 86 Q 40 88 40 84 L 40 36 Q 40 32 44 34 Z"), 0)]),
    "home": ("blue", lambda: [(path("M 60 28 L 92 56 L 84 56 L 84 88 L 68 88 L 68 70 L 52 70 L 52 88 L 36 88 L 36 56 L 28 56 Z"), 0)]),
    "restart": ("green", lambda: [(poly(arc_pts(60, 60, 24, 24, -60, 225, 20), closed=False), 11),
                                  (poly([(64, 22), (84, 38), (58, 46)]), 0)]),
    "settings": ("blue", lambda: [(union(gear(60, 60, 32, 24), circle(60, 60, 10)), 0)]),
    "help": ("blue", lambda: [(path("M 46 46 C 46 30 74 30 74 46 C 74 56 60 56 60 68"), 12), (line((60, 85), (60, 86)), 13)]),
    "share": ("green", lambda: [(line((40, 60), (80, 38)), 7), (line((40, 60), (80, 82)), 7),
                                (circle(40, 60, 11), 0), (circle(80, 38, 11), 0), (circle(80, 82, 11), 0)]),
    "rate": ("orange", lambda: [(star(60, 62, 32, 14), 0)]),
    "profile": ("blue", lambda: [(circle(60, 45, 15), 0), (path("M 32 88 C 32 62 88 62 88 88 Z"), 0)]),
    "login": ("green", lambda: [(path("M 62 30 L 86 30 L 86 90 L 62 90"), 9), (line((30, 60), (62, 60)), 10),
                                (poly([(58, 46), (74, 60), (58, 74)]), 0)]),
    "close": ("red", lambda: [(line((40, 40), (80, 80)), 14), (line((80, 40), (40, 80)), 14)]),
    "sound_on": ("green", lambda: [(speaker(), 0), (poly(arc_pts(62, 60, 14, 14, -50, 50, 8), closed=False), 7),
                                   (poly(arc_pts(62, 60, 26, 26, -50, 50, 10), closed=False), 7)]),
    "sound_off": ("grey", lambda: [(speaker(), 0), (line((70, 48), (90, 72)), 8), (line((90, 48), (70, 72)), 8)]),
    "music_on": ("green", note_shapes),
    "music_off": ("grey", lambda: note_shapes() + [(line((32, 30), (90, 88)), 8)]),
    "back": ("orange", lambda: [(line((36, 60), (86, 60)), 13), (path("M 56 36 L 34 60 L 56 84"), 13)]),
    "next": ("orange", lambda: [(line((34, 60), (84, 60)), 13), (path("M 64 36 L 86 60 L 64 84"), 13)]),
    "wifi": ("blue", lambda: [(poly(arc_pts(60, 82, 14, 14, 225, 315, 8), closed=False), 8),
                              (poly(arc_pts(60, 82, 28, 28, 225, 315, 10), closed=False), 8),
                              (poly(arc_pts(60, 82, 42, 42, 225, 315, 12), closed=False), 8), (circle(60, 82, 6), 0)]),
    "trophy": ("orange", lambda: [(path("M 40 36 C 24 36 26 58 44 58"), 6), (path("M 80 36 C 96 36 94 58 76 58"), 6),
                                  (path("M 38 30 L 82 30 L 80 50 C 78 68 42 68 40 50 Z"), 0), (rect(55, 64, 10, 14, 2), 0),
                                  (rect(42, 78, 36, 10, 3), 0)]),
    "emoji": ("orange", lambda: [(circle(60, 60, 30), 0)]),
}


def icon_button(name):
    colour, make = ICONS[name]
    cv = round_base(colour)
    cv.push(T(0, -3))
    shapes = make()
    glyph(cv, shapes, evenodd=(name == "settings"))
    if name == "emoji":
        cv.add(circle(50, 54, 4), fill=OUT)
        cv.add(circle(70, 54, 4), fill=OUT)
        cv.add(path("M 46 66 Q 60 80 74 66"), stroke=OUT, sw=4)
    if name == "music_off":
        cv.add(line((32, 30), (90, 88)), stroke="#ea4f43", sw=6)
    if name == "sound_off":
        for a, b in (((70, 48), (90, 72)), ((90, 48), (70, 72))):
            cv.add(line(a, b), stroke="#ea4f43", sw=6)
    cv.pop()
    return cv


def panel(w, h, header, header_h=110, body=CREAM, rivets=True):
    """Popup panel: a thick-edged cream board with a coloured header band; a panel whose header
    carries a close button goes without the rivets, one of which the button would hide."""
    cv = Canvas(w, h)
    r = 48
    light, base, dark = BTN[header]
    cv.add(rect(8, 18, w - 16, h - 22, r), fill=OUT, op=0.3)
    cv.add(rect(6, 6, w - 12, h - 18, r), fill=dark, stroke=OUT, sw=6)
    cv.add(rect(6, 6, w - 12, header_h + 20, r), fill=cv.lin([(0, light), (1, base)]))
    cv.add(rect(30, header_h, w - 60, h - header_h - 44, 30), fill=body, stroke=OUT, sw=4)
    cv.add(rect(44, header_h + 14, w - 88, 16, 8), fill=WHITE, op=0.6)
    cv.add(rect(60, 18, w - 120, 26, 13), fill=WHITE, op=0.3)
    cv.add(rect(6, 6, w - 12, h - 18, r), stroke=OUT, sw=6)
    for x in (26, w - 26) if rivets else ():
        cv.add(circle(x, header_h * 0.5 + 6, 7), fill=GOLD, stroke=OUT, sw=3)
    return cv


def title_panel():
    """Wooden sign board behind the home screen title."""
    w, h = 1100, 460
    cv = Canvas(w, h)
    for x in (210, 890):
        cv.add(rect(x - 16, 0, 32, 70, 6), fill=WOOD_D, stroke=OUT, sw=5)
    cv.add(rect(24, 60, w - 48, h - 84, 40), fill=OUT, op=0.3)
    cv.add(rect(20, 48, w - 40, h - 80, 40), fill=WOOD, stroke=OUT, sw=7)
    plank_h = (h - 120) / 3
    for k in range(3):
        y = 64 + k * plank_h
        cv.add(rect(40, y, w - 80, plank_h - 8, 18), fill=cv.lin([(0, WOOD_L), (1, WOOD)]), stroke=WOOD_D, sw=3)
        rnd = random.Random(k + 7)
        for _ in range(3):
            gx = rnd.uniform(120, w - 200)
            gy = y + rnd.uniform(20, plank_h - 30)
            cv.add(path("M %f %f Q %f %f %f %f" % (gx, gy, gx + 60, gy - 8, gx + 130, gy)), stroke=WOOD_D, sw=3, op=0.5)
    for x, y in ((60, 84), (w - 60, 84), (60, h - 70), (w - 60, h - 70)):
        cv.add(circle(x, y, 9), fill="#8b8f99", stroke=OUT, sw=3)
        cv.add(circle(x - 2, y - 2, 3), fill=WHITE, op=0.6)
    return cv


def logo():
    """LANE STAMPEDE in chunky letters, a pair of horns framing the first word."""
    cv = Canvas(1000, 440)
    for sx in (1, -1):
        cv.push(mul(T(500, 0), mul(S(sx, 1), T(-500, 0))))
        horn = path("M 270 160 C 170 160 90 110 100 20 C 140 80 200 104 280 108 Z")
        cv.add(xform(horn, T(0, 8)), fill=OUT, op=0.3)
        cv.add(horn, fill=cv.lin([(0, WHITE), (1, HORN_D)]), stroke=OUT, sw=9)
        cv.add(path("M 118 58 C 136 100 186 124 250 128"), stroke=WHITE, sw=7, op=0.7)
        cv.pop()
    draw_text(cv, "LANE", 500, 46, 140, cv.lin([(0, "#fff27a"), (0.5, "#ffc23a"), (1, "#ff8a1f")]), weight=0.36,
              outline=0.2, shine="#fffbe0", wobble=4, seed=3)
    draw_text(cv, "STAMPEDE", 500, 236, 150, cv.lin([(0, "#ffe066"), (0.5, "#ff9a26"), (1, "#e8542a")]), weight=0.36,
              outline=0.2, shine="#fff3c4", wobble=5, seed=5, max_w=980)
    return cv


def life_bar_frame():
    cv = Canvas(520, 44)
    cv.add(rect(3, 3, 514, 38, 19), fill="#3a2c3e", stroke=OUT, sw=4)
    cv.add(rect(9, 9, 502, 26, 13), fill="#1e1522")
    cv.add(rect(14, 10, 492, 6, 3), fill=WHITE, op=0.08)
    return cv


def life_bar_fill(team):
    c = TEAM[team]
    cv = Canvas(520, 44)
    cv.add(rect(9, 9, 502, 26, 13), fill=cv.lin([(0, c["light"]), (0.55, c["base"]), (1, c["dark"])]))
    cv.add(rect(18, 12, 484, 7, 3.5), fill=WHITE, op=0.45)
    for x in range(60, 520, 56):
        cv.add(poly([(x, 9), (x + 16, 9), (x + 4, 35), (x - 12, 35)]), fill=WHITE, op=0.1)
    return cv


def life_panel(team):
    c = TEAM[team]
    cv = Canvas(660, 150)
    cv.add(rect(6, 12, 648, 134, 40), fill=OUT, op=0.3)
    cv.add(rect(4, 4, 652, 134, 40), fill=cv.lin([(0, c["frame"]), (1, c["frame_d"])]), stroke=OUT, sw=5)
    cv.add(rect(24, 12, 612, 20, 10), fill=WHITE, op=0.22)
    return cv


def low_life_glow():
    cv = Canvas(580, 100)
    for w, op in ((34, 0.12), (24, 0.2), (14, 0.35), (6, 0.8)):
        cv.add(rect(30, 28, 520, 44, 22), stroke="#ff3b30", sw=w, op=op)
    return cv


def avatar_frame(ring=GOLD, ring_d=GOLD_D):
    """A ring that sits over a 200-unit avatar's edge."""
    cv = Canvas(240, 240)
    cv.add(circle(120, 123, 104), stroke=OUT, sw=24, op=0.3)
    cv.add(circle(120, 120, 104), stroke=OUT, sw=24)
    cv.add(circle(120, 120, 104), stroke=cv.lin([(0, mix(ring, WHITE, 0.3)), (1, ring_d)]), sw=15)
    cv.add(poly(arc_pts(120, 120, 104, 104, 200, 300, 12), closed=False), stroke=WHITE, sw=4, op=0.55)
    return cv


CHARGE = {"self": ("#eaff8c", "#8fe04f", "#4cb536"), "enemy": ("#fff07a", "#ffc23d", "#ff8f26")}


# The card face: the frame's inner window, where the charge rises.
FACE = (10, 10, 80, 80, 14)


def draw_card_slot(cv, team):
    """A frame in the side's colours round an empty, dark window with level marks."""
    c = TEAM[team]
    cv.add(rect(3, 6, 94, 93, 20), fill=OUT, op=0.3)
    cv.add(rect(2, 2, 96, 96, 20), fill=cv.lin([(0, c["frame"]), (1, c["frame_d"])]), stroke=OUT, sw=3)
    cv.add(rect(7, 4, 86, 5, 2.5), fill=WHITE, op=0.35)
    x, y, w, h, r = FACE
    cv.add(rect(x, y, w, h, r), fill=cv.lin([(0, mix(c["deep"], OUT, 0.1)), (1, mix(c["deep"], OUT, 0.5))]),
           stroke=OUT, sw=2.5)
    # Quarter marks on both sides of the window, so that a half charge reads as half.
    for q in (0.25, 0.5, 0.75):
        my = y + h * (1 - q)
        reach = 9 if q == 0.5 else 6
        for mx, dx in ((x + 2, reach), (x + w - 2, -reach)):
            cv.add(line((mx, my), (mx + dx, my)), stroke=WHITE, sw=2, op=0.4)


def draw_charge(cv, team, level=1.0):
    """The charge in the window up to `level`: bright, with slanted bands of light and bubbles."""
    light, mid, dark = CHARGE[team]
    x, y, w, h, r = FACE
    face = rect(x, y, w, h, r)
    top = y + h * (1 - level)
    body = clip_convex(rect(x - 1, top, w + 2, y + h - top + 1), face) if level < 1 else face
    cv.add(body, fill=cv.lin([(0, light), (0.45, mid), (1, dark)]))
    for k in range(-1, 4):
        bx = x - 18 + k * 26
        band = poly([(bx, y + h), (bx + 12, y + h), (bx + 40, top), (bx + 28, top)])
        cv.add(clip_convex(band, face), fill=WHITE, op=0.18)
    for bx, by, br in ((24, 80, 3.2), (34, 66, 2.2), (71, 74, 2.8), (62, 54, 1.8), (77, 40, 2.4), (27, 35, 1.8)):
        if by - br > top:
            cv.add(circle(bx, by, br), fill=WHITE, op=0.55)
    if level < 1:
        cv.add(line((x + 2, top), (x + w - 2, top)), stroke=WHITE, sw=3, op=0.8)


def card_slot(team):
    cv = Canvas(100, 100)
    draw_card_slot(cv, team)
    return cv


def card_charge(team):
    """The whole window charged; the engine's vertical fill shows its bottom part, so that the
    charge rises from the bottom as the card charges."""
    cv = Canvas(100, 100)
    draw_charge(cv, team)
    return cv


def help_card():
    """The help's picture of a card charging, in the help's 13:10 frame: the frame, a charge
    risen halfway and the head as the game draws them, and an arrow out to the lanes."""
    cv = Canvas(130, 100)
    cv.push(T(4, 0))
    draw_card_slot(cv, "self")
    draw_charge(cv, "self", 0.55)
    # The icon is drawn at 0.768 of the card, about its centre.
    k = 0.768
    card_head(cv, "self", 1, 3, (50 - 44 * k, 50 - 40 * k, 88 * k, 84 * k))
    cv.pop()
    cv.add(poly([(106, 34), (126, 50), (106, 66), (111, 50)]), fill=WHITE, stroke=OUT, sw=3.5)
    return cv


def card_ready():
    cv = Canvas(176, 176)
    for w, op in ((22, 0.15), (14, 0.3), (7, 0.9)):
        cv.add(rect(16, 16, 144, 144, 28), stroke="#fff27a", sw=w, op=op)
    for x, y in ((18, 18), (158, 18), (18, 158), (158, 158)):
        cv.add(star(x, y, 13, 5), fill=WHITE, stroke=OUT, sw=2)
    return cv


def card_tray():
    """The strip the card queue sits on."""
    cv = Canvas(440, 180)
    cv.add(rect(4, 10, 432, 166, 34), fill=OUT, op=0.25)
    cv.add(rect(4, 4, 432, 166, 34), fill="#3a2c3e", op=0.55, stroke=WHITE, sw=3, dash=(16, 10))
    return cv


def hint_arrow():
    """The chevron that points the hint down its lane."""
    cv = Canvas(34, 40)
    cv.add(poly([(6, 4), (30, 20), (6, 36), (12, 20)]), fill=WHITE, stroke=OUT, sw=3.5)
    return cv


def charge_bar(fill):
    cv = Canvas(150, 26)
    if fill:
        cv.add(rect(5, 5, 140, 16, 8), fill=cv.lin([(0, "#c8ff7a"), (1, "#4cae32")]))
        cv.add(rect(10, 7, 130, 4, 2), fill=WHITE, op=0.5)
    else:
        cv.add(rect(2, 2, 146, 22, 11), fill="#1e1522", stroke=OUT, sw=3)
    return cv


def lane_alert(team):
    """A pulsing marker at a lane's start: an exclamation badge with a chevron towards the foe."""
    c = TEAM[team]
    cv = Canvas(110, 90)
    mirror = team == "enemy"
    if mirror:
        cv.push(mul(T(110, 0), S(-1, 1)))
    for k, op in ((0, 1.0), (1, 0.55)):
        x = 62 + k * 20
        cv.add(path("M %f 24 L %f 45 L %f 66" % (x, x + 18, x)), stroke=OUT, sw=16)
        cv.add(path("M %f 24 L %f 45 L %f 66" % (x, x + 18, x)), stroke=GOLD, sw=9, op=op)
    cv.add(circle(38, 45, 32), fill=cv.lin([(0, c["light"]), (1, c["dark"])]), stroke=OUT, sw=5)
    if mirror:
        cv.pop()
        cx = 110 - 38
    else:
        cx = 38
    cv.add(line((cx, 28), (cx, 50)), stroke=WHITE, sw=10)
    cv.add(line((cx, 62), (cx, 62.5)), stroke=WHITE, sw=11)
    return cv


# A tap's glow, from the bright end to the far one, in each side's colours.
TAP_GLOW = {"self": ("#3d9bff", "#5aaeff", "#9fd3ff"), "enemy": ("#ff5a4a", "#ff7d6a", "#ffc0b3")}


def lane_tap_flash(team="self"):
    """The whole lane lit in the side's colour, brightest at its end (the left: the right side's
    glow is mirrored where it stands)."""
    c = TEAM[team]
    near, middle, far = TAP_GLOW[team]
    cv = Canvas(1680, 120)
    cv.add(rect(3, 3, 1674, 114, 18), fill=cv.lin([(0, near, 0.78), (0.45, middle, 0.42), (1, far, 0.25)],
                                                  0, 0, 1, 0))
    cv.add(rect(4, 4, 1672, 112, 18), stroke=WHITE, sw=7, op=0.95)
    cv.add(rect(10, 10, 1660, 100, 13), stroke=c["frame"], sw=4, op=0.9)
    return cv


def lane_cursor():
    """Where the keys' cursor stands: the lane framed in gold with a warm glow at the player's
    end, unlike the blue of a tap; the spawn marker and the hint there stay clear."""
    cv = Canvas(1680, 120)
    cv.add(rect(6, 6, 1668, 108, 18), fill=cv.lin([(0, GOLD, 0.42), (0.3, GOLD, 0.14), (1, GOLD, 0.06)], 0, 0, 1, 0))
    cv.add(rect(5, 5, 1670, 110, 18), stroke=OUT, sw=10)
    cv.add(rect(5, 5, 1670, 110, 18), stroke=GOLD, sw=6)
    return cv


def lane_chevrons(team="self"):
    """Three arrows that run down the lane from the side's end."""
    c = TEAM[team]
    cv = Canvas(150, 70)
    for k, op in ((0, 0.45), (1, 0.7), (2, 1.0)):
        x = 14 + k * 42
        arrow = poly([(x, 8), (x + 20, 8), (x + 46, 35), (x + 20, 62), (x, 62), (x + 26, 35)])
        cv.add(arrow, fill=WHITE, stroke=c["deep"], sw=4, op=op)
    return cv


RED_ALERT = ("#ff5a4a", "#d92b22", "#8f1410")


def lane_blocked():
    """The blocked start of a lane: a red zone round the bulls that stand there."""
    light, mid, _ = RED_ALERT
    cv = Canvas(150, 120)
    cv.add(rect(4, 4, 142, 112, 16), fill=cv.rad([(0, light, 0.3), (1, mid, 0.6)]))
    cv.add(rect(4, 4, 142, 112, 16), stroke=WHITE, sw=8, op=0.9)
    cv.add(rect(4, 4, 142, 112, 16), stroke=mid, sw=5, dash=(14, 9))
    return cv


def blocked_sign():
    """The red plate that says BLOCKED (the text is the engine's), with a no-entry sign."""
    light, mid, dark = RED_ALERT
    cv = Canvas(216, 54)
    cv.add(rect(3, 7, 210, 45, 20), fill=OUT, op=0.3)
    cv.add(rect(3, 3, 210, 45, 20), fill=cv.lin([(0, light), (1, mid)]), stroke=OUT, sw=4)
    cv.add(rect(14, 7, 188, 11, 5), fill=WHITE, op=0.25)
    cv.add(circle(26, 25.5, 16), fill=WHITE, stroke=OUT, sw=3)
    cv.add(circle(26, 25.5, 11.5), fill=dark)
    cv.add(rect(17, 22.5, 18, 6, 2), fill=WHITE)
    return cv


def fade_marker():
    cv = Canvas(80, 120)
    cv.add(rect(0, 0, 80, 120, 10), fill=cv.lin([(0, WHITE, 0), (0.5, WHITE, 0.35), (1, WHITE, 0)], 0, 0, 1, 0))
    return cv


def tile_frame(selected):
    cv = Canvas(180, 180)
    if selected:
        for w, op in ((18, 0.2), (10, 0.4)):
            cv.add(rect(10, 10, 160, 160, 34), stroke="#b8ff5a", sw=w, op=op)
        cv.add(rect(10, 10, 160, 160, 34), fill=cv.lin([(0, "#e9ffd0"), (1, "#9be36a")]), stroke=OUT, sw=5)
        cv.add(rect(18, 18, 144, 144, 28), stroke="#4cae32", sw=6)
        cv.add(circle(150, 150, 20), fill="#4cae32", stroke=OUT, sw=4)
        cv.add(path("M 140 150 L 148 158 L 161 142"), stroke=WHITE, sw=6)
    else:
        cv.add(rect(10, 10, 160, 160, 34), fill=cv.lin([(0, "#6b5f73"), (1, "#3f3546")]), stroke=OUT, sw=5)
        cv.add(rect(18, 18, 144, 144, 28), stroke="#2a2130", sw=5, op=0.7)
    return cv


def spinner():
    cv = Canvas(120, 120)
    n = 12
    for k in range(n):
        a = math.radians(-90 + k * 360 / n)
        x, y = 60 + 42 * math.cos(a), 60 + 42 * math.sin(a)
        r = 5 + 6 * (k / (n - 1))
        cv.add(circle(x, y, r), fill=mix("#bfe3ff", "#3d8ee6", k / (n - 1)), stroke=OUT, sw=2.5, op=0.35 + 0.65 * k / (n - 1))
    return cv


def burst(cx, cy, r_out, r_in, n, seed=1, jitter=0.12):
    rnd = random.Random(seed)
    pts = []
    for k in range(2 * n):
        r = (r_out if k % 2 == 0 else r_in) * (1 + rnd.uniform(-jitter, jitter))
        a = math.radians(-90 + k * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def vs_badge():
    cv = Canvas(260, 220)
    b = burst(130, 110, 104, 76, 14, seed=4)
    cv.add(xform(b, T(0, 6)), fill=OUT, op=0.3)
    cv.add(b, fill=cv.rad([(0, "#fff27a"), (1, "#ff9a26")]), stroke=OUT, sw=6)
    cv.add(burst(130, 110, 80, 64, 14, seed=4, jitter=0.05), fill=WHITE, op=0.25)
    shapes_v, sw = text_shapes("V", 100, 70, 72, 0.34)
    shapes_s, _ = text_shapes("S", 158, 78, 72, 0.34)
    for shapes, col in ((shapes_v, TEAM["self"]["base"]), (shapes_s, TEAM["enemy"]["base"])):
        for s in shapes:
            cv.add(s, stroke=OUT, sw=sw + 13)
        for s in shapes:
            cv.add(s, stroke=col, sw=sw)
        cv.push(T(-3, -4))
        for s in shapes:
            cv.add(s, stroke=WHITE, sw=sw * 0.28, op=0.6)
        cv.pop()
    return cv


def super_banner(word=True):
    """A bowed ribbon with folded tails; with `word` it spells SUPER! itself."""
    cv = Canvas(700, 180)
    red_l, red, red_d = "#ff7a5a", "#e8402f", "#9a2222"
    for sx in (1, -1):
        cv.push(mul(T(350, 0), mul(S(sx, 1), T(-350, 0))))
        cv.add(poly([(8, 62), (140, 62), (140, 162), (8, 162), (48, 112)]), fill=red_d, stroke=OUT, sw=6)
        cv.add(poly([(100, 132), (140, 162), (140, 132)]), fill="#5e1616", stroke=OUT, sw=5)
        cv.pop()
    band = path("M 100 28 Q 350 -6 600 28 L 600 134 Q 350 100 100 134 Z")
    cv.add(xform(band, T(0, 6)), fill=OUT, op=0.3)
    cv.add(band, fill=cv.lin([(0, red_l), (0.6, red), (1, red_d)]), stroke=OUT, sw=6)
    cv.add(path("M 120 40 Q 350 10 580 40"), stroke=WHITE, sw=6, op=0.4)
    cv.add(path("M 110 122 Q 350 90 590 122"), stroke=GOLD, sw=5, op=0.9)
    if word:
        draw_text(cv, "SUPER!", 350, 34, 70, cv.lin([(0, "#fff7a8"), (1, "#ffb326")]), weight=0.34, outline=0.22,
                  shine=WHITE, wobble=5, seed=2)
    for x, y, r in ((40, 30, 18), (664, 30, 18), (20, 160, 11), (684, 160, 11)):
        cv.add(star(x, y, r, r * 0.45), fill=GOLD, stroke=OUT, sw=3)
    return cv


def super_burst():
    """The golden flare the super ribbon bursts out of."""
    cv = Canvas(400, 400)
    cv.add(burst(200, 200, 196, 110, 18, seed=7, jitter=0.2),
           fill=cv.rad([(0, "#fffbd0"), (0.45, "#ffd84a", 0.9), (1, "#ff8a1e", 0)]))
    cv.add(burst(200, 200, 130, 70, 12, seed=3), fill=cv.rad([(0, WHITE), (1, "#ffe98a", 0)]), op=0.9)
    return cv


def damage_back():
    cv = Canvas(160, 90)
    b = xform(burst(80, 45, 40, 30, 11, seed=9, jitter=0.1), S(1.7, 1, 80, 45))
    cv.add(b, fill=cv.rad([(0, "#fff27a"), (1, "#ff7a26")]), stroke=OUT, sw=4)
    cv.add(ellipse(80, 45, 50, 22), fill=WHITE, op=0.3)
    return cv


def win_burst():
    cv = Canvas(800, 800)
    cv.add(circle(400, 400, 390), fill=cv.rad([(0, "#fff6b0", 0.95), (0.45, "#ffd23a", 0.45), (1, "#ffb326", 0)]))
    n = 18
    for k in range(n):
        a0 = math.radians(k * 360 / n)
        a1 = a0 + math.radians(360 / n * 0.5)
        cv.add(poly([(400 + 60 * math.cos(a0), 400 + 60 * math.sin(a0)), (400 + 390 * math.cos(a0), 400 + 390 * math.sin(a0)),
                     (400 + 390 * math.cos(a1), 400 + 390 * math.sin(a1)), (400 + 60 * math.cos(a1), 400 + 60 * math.sin(a1))]),
               fill="#fff3a0", op=0.45)
    rnd = random.Random(12)
    for _ in range(14):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(180, 350)
        s = rnd.uniform(10, 24)
        cv.add(star(400 + r * math.cos(a), 400 + r * math.sin(a), s, s * 0.4, 4, rot=0), fill=WHITE, op=0.9)
    return cv


def big_star():
    cv = Canvas(300, 300)
    cv.add(star(150, 162, 138, 62), fill=OUT, op=0.3)
    cv.add(star(150, 152, 138, 62), fill=cv.lin([(0, "#fff27a"), (1, "#ff9a26")]), stroke=OUT, sw=8)
    cv.add(star(150, 152, 96, 44), fill=WHITE, op=0.22)
    cv.add(circle(122, 150, 9), fill=OUT)
    cv.add(circle(178, 150, 9), fill=OUT)
    cv.add(path("M 124 178 Q 150 202 176 178"), stroke=OUT, sw=7)
    return cv


def cloud_shape(cx, cy, w, h, seed=1, lumps=5):
    rnd = random.Random(seed)
    shapes = [rect(cx - w / 2, cy - h * 0.1, w, h * 0.6, h * 0.3)]
    for k in range(lumps):
        x = cx - w / 2 + w * (k + 0.5) / lumps
        r = h * (0.35 + 0.25 * math.sin(math.pi * (k + 0.5) / lumps)) * rnd.uniform(0.85, 1.1)
        shapes.append(circle(x, cy + h * 0.2 - r * 0.6, r))
    return shapes


def lose_plate():
    """A plate split in two: the loss screen's emblem."""
    cv = Canvas(400, 400)
    crack = [(206, 34), (184, 96), (214, 150), (178, 214), (216, 268), (192, 366)]
    cv.add(circle(200, 212, 166), fill=OUT, op=0.25)
    halves = (
        (-12, -4, arc_pts(200, 200, 166, 166, 100, 258, 20), 96, 262),
        (12, 4, arc_pts(200, 200, 166, 166, 78, -82, 20), -78, 82),
    )
    for dx, rot, rim, a0, a1 in halves:
        cv.push(mul(T(dx, 0), R(rot, 200, 200)))
        cv.add(poly(rim + crack), fill=cv.lin([(0, "#ffffff"), (1, "#dde2ea")]), stroke=OUT, sw=8, join=MITER)
        cv.add(poly(arc_pts(200, 200, 124, 124, a0 + (8 if a0 > 0 else -4), a1 - (8 if a0 > 0 else -4), 16), closed=False),
               stroke="#6fb6f0", sw=10)
        cv.add(poly(arc_pts(200, 200, 148, 148, a0 + 10, a1 - 10, 16), closed=False), stroke=WHITE, sw=5, op=0.8)
        cv.pop()
    return cv


def title_word(txt, colours):
    cv = Canvas(900, 200)
    draw_text(cv, txt, 450, 40, 120, cv.lin([(0, colours[0]), (1, colours[1])]), weight=0.36, outline=0.2,
              shine=WHITE, wobble=3, seed=len(txt), max_w=880)
    return cv


def plate(w, h, fill, edge=OUT, inset=True):
    cv = Canvas(w, h)
    r = min(h / 2 - 4, 36)
    cv.add(rect(4, 8, w - 8, h - 10, r), fill=OUT, op=0.25)
    cv.add(rect(4, 4, w - 8, h - 10, r), fill=fill, stroke=edge, sw=4)
    if inset:
        cv.add(rect(12, 10, w - 24, (h - 10) * 0.3, r * 0.6), fill=WHITE, op=0.25)
    return cv


def strength_back():
    cv = Canvas(140, 60)
    cv.add(rect(4, 8, 132, 48, 22), fill=OUT, op=0.3)
    cv.add(rect(4, 4, 66, 48, 22), fill=TEAM["self"]["base"], stroke=OUT, sw=4)
    cv.add(rect(70, 4, 66, 48, 22), fill=TEAM["enemy"]["base"], stroke=OUT, sw=4)
    cv.add(rect(44, 4, 52, 48, 0), fill=TEAM["self"]["base"])
    cv.add(rect(70, 4, 26, 48, 0), fill=TEAM["enemy"]["base"])
    cv.add(rect(4, 4, 132, 48, 22), stroke=OUT, sw=4)
    cv.add(poly([(64, 4), (76, 4), (70, 52), (64, 52)]), fill=WHITE)
    cv.add(rect(14, 9, 112, 10, 5), fill=WHITE, op=0.25)
    return cv


def hand_pointer():
    cv = Canvas(130, 170)
    cv.push(T(0, 20))
    finger = rect(44, 10, 26, 80, 13)
    palm = rect(30, 62, 76, 70, 26)
    knuckles = [rect(68, 50, 22, 40, 11), rect(86, 58, 20, 38, 10)]
    thumb = xform(rect(14, 70, 22, 48, 11), R(-30, 25, 94))
    parts = [finger, palm, thumb] + knuckles
    cv.outline(parts, 9)
    for p in (thumb, palm, finger) + tuple(knuckles):
        cv.add(p, fill="#ffd9b8", stroke=OUT, sw=2.5)
    cv.add(rect(48, 14, 8, 30, 4), fill=WHITE, op=0.5)
    cv.add(rect(30, 124, 76, 22, 8), fill="#3d8ee6", stroke=OUT, sw=4)
    for r, op in ((14, 0.8), (24, 0.4)):
        cv.add(circle(57, 14, r), stroke=WHITE, sw=4, op=op)
    return cv


def dim():
    cv = Canvas(1920, 1080)
    cv.add(rect(0, 0, 1920, 1080), fill="#1a1220", op=0.6)
    return cv


# ---------------------------------------------------------------- avatars
# Round flat portraits, 200 x 200. Everything stays inside the disc: nanosvg has no clipping.

def bust(cx=100, cy=100, r=95, a0=28, a1=152, top=150):
    pts = arc_pts(cx, cy, r, r, a0, a1, 14)
    return path("M %f %f " % pts[0] + " ".join("L %f %f" % p for p in pts[1:]) +
                " C %f %f %f %f %f %f Z" % (pts[-1][0] + 10, top - 10, pts[0][0] - 10, top - 10, pts[0][0], pts[0][1]))


def eyes(cv, cx, y, dx, kind="big", iris=OUT, size=1.0):
    for sx in (-1, 1):
        x = cx + sx * dx
        if kind == "big":
            cv.add(ellipse(x, y, 11 * size, 13 * size), fill=WHITE, stroke=OUT, sw=3)
            cv.add(circle(x + 1.5, y + 2, 7 * size), fill=iris)
            if iris != OUT:
                cv.add(ellipse(x + 1.5, y + 2, 2.2 * size, 5.5 * size), fill=OUT)
            cv.add(circle(x + 3.5, y - 1.5, 2.6 * size), fill=WHITE)
        elif kind == "sleepy":
            cv.add(path("M %f %f Q %f %f %f %f" % (x - 9, y, x, y + 7, x + 9, y)), stroke=OUT, sw=4)
        else:
            cv.add(ellipse(x, y, 6 * size, 8 * size), fill=OUT)
            cv.add(circle(x + 2, y - 3, 2.2 * size), fill=WHITE)


def smile(cv, cx, y, w=12, kind="w"):
    if kind == "w":
        cv.add(path("M %f %f Q %f %f %f %f Q %f %f %f %f" % (cx - w, y, cx - w / 2, y + 8, cx, y, cx + w / 2, y + 8, cx + w, y)),
               stroke=OUT, sw=3.5)
    elif kind == "grin":
        cv.add(path("M %f %f Q %f %f %f %f Z" % (cx - w, y, cx, y + w * 1.3, cx + w, y)), fill="#7a2a3a", stroke=OUT, sw=3.5)
        cv.add(ellipse(cx, y + w * 0.75, w * 0.45, w * 0.22), fill="#ff8fa3")
    else:
        cv.add(path("M %f %f Q %f %f %f %f" % (cx - w, y, cx, y + w * 0.8, cx + w, y)), stroke=OUT, sw=3.5)


def nose(cv, cx, y, colour=OUT, w=10):
    cv.add(path("M %f %f Q %f %f %f %f Q %f %f %f %f Z" % (cx - w, y - 3, cx, y - 7, cx + w, y - 3,
                                                          cx + 2, y + 7, cx - w, y - 3)), fill=colour, stroke=OUT, sw=2.5)
    cv.add(ellipse(cx - 3, y - 3, 3, 1.6), fill=WHITE, op=0.6)


def cheeks(cv, cx, y, dx=36, colour="#ff8fa3"):
    for sx in (-1, 1):
        cv.add(ellipse(cx + sx * dx, y, 9, 6), fill=colour, op=0.6)


def ears(cv, kind, fur, inner, cx=100, cy=108):
    if kind == "round":
        for sx in (-1, 1):
            cv.add(circle(cx + sx * 46, cy - 46, 21), fill=fur, stroke=OUT, sw=4)
            cv.add(circle(cx + sx * 46, cy - 46, 11), fill=inner)
    elif kind == "pointy":
        for sx in (-1, 1):
            cv.add(poly([(cx + sx * 14, cy - 48), (cx + sx * 54, cy - 84), (cx + sx * 56, cy - 22)]), fill=fur, stroke=OUT, sw=4)
            cv.add(poly([(cx + sx * 26, cy - 46), (cx + sx * 50, cy - 70), (cx + sx * 50, cy - 34)]), fill=inner)
    elif kind == "floppy":
        for sx in (-1, 1):
            x, y = cx + sx * 56, cy - 8
            cv.add(xform(ellipse(x, y, 17, 36), R(sx * 18, x, y - 30)), fill=inner, stroke=OUT, sw=4)
    elif kind == "long":
        for sx in (-1, 1):
            x, y = cx + sx * 24, cy - 62
            cv.add(xform(ellipse(x, y, 14, 32), R(sx * 10, x, y + 26)), fill=fur, stroke=OUT, sw=4)
            cv.add(xform(ellipse(x, y + 4, 7, 23), R(sx * 10, x, y + 26)), fill=inner)
    elif kind == "side":
        for sx in (-1, 1):
            x, y = cx + sx * 58, cy - 22
            cv.add(xform(ellipse(x, y, 20, 11), R(sx * -25, x, y)), fill=fur, stroke=OUT, sw=4)
            cv.add(xform(ellipse(x, y, 12, 5), R(sx * -25, x, y)), fill=inner)


def horns(cv, cx, cy, colour=HORN, spread=40, length=30):
    for sx in (-1, 1):
        x = cx + sx * spread
        cv.add(path("M %f %f C %f %f %f %f %f %f C %f %f %f %f %f %f Z" % (
            x - sx * 10, cy - 34, x + sx * 4, cy - 50, x + sx * 22, cy - 50 - length * 0.4, x + sx * 18, cy - 40 - length,
            x + sx * 32, cy - 52, x + sx * 22, cy - 28, x + sx * 8, cy - 22)), fill=colour, stroke=OUT, sw=4)


def avatar_base(bg):
    cv = Canvas(200, 200)
    cv.add(circle(100, 100, 96), fill=cv.rad([(0, mix(bg, WHITE, 0.35)), (1, bg)], 0.5, 0.4, 0.6), stroke=OUT, sw=5)
    cv.add(poly(arc_pts(100, 100, 84, 84, 200, 290, 12), closed=False), stroke=WHITE, sw=6, op=0.3)
    return cv


def animal(bg, fur, muzzle, ear_kind, inner=SNOUT, eye_kind="big", iris=OUT, extras=(), head=(62, 56), shirt=None):
    cv = avatar_base(bg)
    cx, cy = 100, 108
    if shirt:
        cv.add(bust(), fill=shirt, stroke=OUT, sw=4)
    if "mane" in extras:
        cv.add(burst(cx, cy - 2, 88, 74, 16, seed=6, jitter=0.05), fill=extras["mane"], stroke=OUT, sw=4)
        cv.add(circle(cx, cy - 2, 72), fill=mix(extras["mane"], WHITE, 0.25))
    if "wool" in extras:
        for k in range(9):
            a = math.radians(200 + k * 17.5)
            cv.add(circle(cx + 62 * math.cos(a), cy - 10 + 56 * math.sin(a), 22), fill="#fbf8f2", stroke=OUT, sw=4)
    if "horns" in extras:
        horns(cv, cx, cy, extras["horns"])
    ears(cv, ear_kind, fur, inner, cx, cy)
    cv.add(ellipse(cx, cy, *head), fill=cv.lin([(0, mix(fur, WHITE, 0.2)), (1, fur)]), stroke=OUT, sw=5)
    if "wool" in extras:
        for k in range(5):
            cv.add(circle(cx - 36 + k * 18, cy - 52 + abs(k - 2) * 5, 15), fill="#fbf8f2", stroke=OUT, sw=3.5)
    if "patches" in extras:
        for sx in (-1, 1):
            x, y = cx + sx * 24, cy - 4
            cv.add(xform(ellipse(x, y, 17, 22), R(sx * -30, x, y)), fill=extras["patches"])
    if "mask" in extras:
        cv.add(path("M 42 100 Q 70 78 100 96 Q 130 78 158 100 Q 150 122 126 118 Q 112 112 100 116 Q 88 112 74 118 Q 50 122 42 100 Z"),
               fill=extras["mask"])
    if "spots" in extras:
        cv.add(path("M 60 70 Q 80 60 84 78 Q 80 96 62 90 Q 50 80 60 70 Z"), fill=OUT)
        cv.add(path("M 128 64 Q 148 66 150 84 Q 140 90 128 80 Z"), fill=OUT)
    if "blaze" in extras:
        cv.add(path("M 92 58 Q 100 52 108 58 L 104 104 L 96 104 Z"), fill=WHITE)
    if muzzle:
        cv.add(ellipse(cx, cy + 24, 34, 24), fill=muzzle, stroke=OUT, sw=3)
    eyes(cv, cx, cy - 4, 24, eye_kind, iris)
    if "brows" in extras:
        for sx in (-1, 1):
            cv.add(line((cx + sx * 36, cy - 26), (cx + sx * 12, cy - 18)), stroke=OUT, sw=6)
    snout = extras.get("snout") if isinstance(extras, dict) else None
    if snout == "bull":
        cv.add(ellipse(cx, cy + 30, 40, 22), fill=SNOUT, stroke=OUT, sw=4)
        for sx in (-1, 1):
            cv.add(ellipse(cx + sx * 14, cy + 28, 5, 7), fill=SNOUT_D)
        cv.add(path("M %f %f Q %f %f %f %f" % (cx - 14, cy + 42, cx, cy + 48, cx + 14, cy + 42)), stroke=OUT, sw=3)
    elif snout == "pig":
        cv.add(ellipse(cx, cy + 18, 22, 15), fill="#f59ab0", stroke=OUT, sw=4)
        for sx in (-1, 1):
            cv.add(ellipse(cx + sx * 8, cy + 18, 4, 6), fill="#b8546e")
        smile(cv, cx, cy + 40, 10, "smile")
    elif snout == "beak":
        cv.add(poly([(cx - 16, cy + 14), (cx, cy + 6), (cx + 16, cy + 14), (cx, cy + 32)]), fill="#ff9a26", stroke=OUT, sw=4)
        cv.add(line((cx - 16, cy + 14), (cx + 16, cy + 14)), stroke=OUT, sw=3)
    elif snout == "frog":
        smile(cv, cx, cy + 22, 30, "smile")
    elif snout == "human":
        cv.add(ellipse(cx, cy + 14, 6, 5), fill=mix(fur, OUT, 0.2))
        smile(cv, cx, cy + 28, 16, "grin")
    else:
        nose(cv, cx, cy + 16, extras.get("nose", OUT) if isinstance(extras, dict) else OUT)
        smile(cv, cx, cy + 28, 11, "w")
    if "whiskers" in extras:
        for sx in (-1, 1):
            for dy in (-4, 6):
                cv.add(line((cx + sx * 40, cy + 22 + dy * 0.3), (cx + sx * 66, cy + 20 + dy)), stroke=OUT, sw=2.5)
    if "cheeks" in extras:
        cheeks(cv, cx, cy + 18, 40)
    if "ring" in extras:
        cv.add(ellipse(cx, cy + 46, 10, 9), stroke=OUT, sw=7)
        cv.add(ellipse(cx, cy + 46, 10, 9), stroke=GOLD, sw=4)
    if "crown" in extras:
        cv.add(poly([(70, 62), (64, 30), (84, 46), (100, 24), (116, 46), (136, 30), (130, 62)]), fill=GOLD, stroke=OUT, sw=4)
        for x in (84, 100, 116):
            cv.add(circle(x, 54, 4), fill="#ea4f43")
    if "hat" in extras:
        hat = extras["hat"]
        cv.add(ellipse(100, 62, 78, 16), fill=mix(hat, OUT, 0.25), stroke=OUT, sw=4)
        cv.add(path("M 58 62 Q 56 22 80 18 Q 100 28 120 18 Q 144 22 142 62 Z"), fill=hat, stroke=OUT, sw=4)
        cv.add(rect(58, 46, 84, 12, 4), fill="#ea4f43", stroke=OUT, sw=3)
        cv.add(star(100, 36, 9, 4), fill=GOLD, stroke=OUT, sw=2)
    if "tuft" in extras:
        for dx, h in ((-10, 22), (2, 30), (12, 20)):
            cv.add(xform(ellipse(100 + dx, 56 - h / 2, 6, h / 2), R(dx * 2, 100 + dx, 56)), fill=fur, stroke=OUT, sw=3.5)
    if "bolt" in extras:
        cv.add(poly([(160, 30), (146, 58), (156, 58), (148, 80), (170, 50), (160, 50), (168, 30)]), fill=GOLD, stroke=OUT, sw=3)
    return cv


def frog():
    cv = avatar_base("#7cc0ff")
    fur = "#7bd35a"
    for sx in (-1, 1):
        cv.add(circle(100 + sx * 32, 66, 24), fill=fur, stroke=OUT, sw=5)
    cv.add(ellipse(100, 118, 70, 50), fill=cv.lin([(0, "#9be36a"), (1, fur)]), stroke=OUT, sw=5)
    for sx in (-1, 1):
        cv.add(circle(100 + sx * 32, 66, 24), fill=fur)
        cv.add(circle(100 + sx * 32, 66, 14), fill=WHITE, stroke=OUT, sw=3)
        cv.add(circle(100 + sx * 32 + 2, 68, 8), fill=OUT)
        cv.add(circle(100 + sx * 32 + 4, 64, 3), fill=WHITE)
    cv.add(path("M 62 118 Q 100 150 138 118"), stroke=OUT, sw=5)
    cheeks(cv, 100, 122, 48)
    for sx in (-1, 1):
        cv.add(circle(100 + sx * 8, 104, 2.5), fill=OUT)
    return cv


def chick():
    return animal("#ff9f7a", "#ffd84a", None, "none", eye_kind="dot", extras={"snout": "beak", "tuft": 1, "cheeks": 1},
                  head=(64, 62))


def person_placeholder():
    cv = Canvas(200, 200)
    cv.add(circle(100, 100, 96), fill=cv.lin([(0, "#e4e8ee"), (1, "#c3cad4")]), stroke=OUT, sw=5)
    cv.add(bust(top=128), fill="#8f99a8")
    cv.add(circle(100, 84, 36), fill="#8f99a8")
    return cv


def ranger():
    cv = avatar_base("#e9a25a")
    skin = "#f2c29b"
    cv.add(bust(), fill="#4f8a3a", stroke=OUT, sw=4)
    cv.add(poly([(70, 160), (130, 160), (100, 196)]), fill="#ea4f43", stroke=OUT, sw=4)
    for sx in (-1, 1):
        cv.add(circle(100 + sx * 50, 112, 12), fill=skin, stroke=OUT, sw=4)
    cv.add(ellipse(100, 110, 50, 54), fill=skin, stroke=OUT, sw=5)
    cv.add(path("M 52 86 Q 60 64 100 66 Q 140 64 148 86 Q 120 74 100 80 Q 80 74 52 86 Z"), fill="#7a4a2a")
    eyes(cv, 100, 106, 18, "dot")
    for sx in (-1, 1):
        cv.add(line((100 + sx * 28, 92), (100 + sx * 10, 94)), stroke="#7a4a2a", sw=5)
    cv.add(ellipse(100, 120, 6, 5), fill="#e0a27a")
    smile(cv, 100, 134, 16, "grin")
    cheeks(cv, 100, 126, 32)
    cv.add(ellipse(100, 70, 80, 16), fill="#6a8a3a", stroke=OUT, sw=4)
    cv.add(path("M 60 70 Q 58 28 82 24 Q 100 34 118 24 Q 142 28 140 70 Z"), fill="#7fa84a", stroke=OUT, sw=4)
    cv.add(rect(60, 54, 80, 12, 4), fill="#5a3a22", stroke=OUT, sw=3)
    cv.add(star(100, 42, 9, 4), fill=GOLD, stroke=OUT, sw=2)
    return cv


AVATARS = {
    # built-in online opponents: the file name is the name shown
    "Storm": lambda: animal("#3d5a8a", "#8a98b2", "#dfe5ee", "pointy", inner="#c9d2e2", iris="#5fc8ff",
                            extras={"brows": 1, "bolt": 1, "whiskers": 0}),
    "Blaze": lambda: animal("#ffe08a", "#ff8a2a", "#fff4dc", "pointy", inner=OUT, iris="#7a4a1a", extras={"cheeks": 1}),
    "Thunder": lambda: animal("#ffcc33", "#4e4860", None, "side", inner=SNOUT,
                              extras={"horns": HORN, "snout": "bull", "brows": 1, "ring": 1, "bolt": 1}),
    "Maverick": lambda: animal("#7fd0e8", "#b0703f", "#e8c8a8", "side", inner="#e8b896", extras={"blaze": 1, "tuft": 1},
                               head=(50, 62)),
    "Rocky": lambda: animal("#8fd16a", "#8a5a3a", "#d9b48a", "round", inner="#d9b48a", eye_kind="dot", extras={"brows": 1}),
    "Duke": lambda: animal("#ff9fb5", "#e6b47e", "#fff0dc", "floppy", inner="#8a5a3a", extras={"crown": 1, "nose": OUT}),
    "Bandit": lambda: animal("#4fc1b0", "#a3a9b2", "#f1f2f4", "round", inner="#5b5f68", extras={"mask": "#3a3440"}),
    "Ranger": ranger,
    "Goldie": lambda: animal("#7cc0ff", "#ffcf5a", "#fff0c8", "round", inner="#e6952a", extras={"mane": "#e0892a", "cheeks": 1}),
    "Shadow": lambda: animal("#5b4a8a", "#3b3346", "#5a5068", "pointy", inner="#ff8fa3", iris="#7be04a",
                             extras={"whiskers": 1, "nose": "#ff8fa3"}),
    # the player's picker
    "avatar0": lambda: animal("#bfe3ff", TEAM["self"]["base"], None, "side", inner=SNOUT,
                              extras={"horns": HORN, "snout": "bull", "cheeks": 1}),
    "avatar1": lambda: animal("#9be36a", "#ffb3c4", None, "pointy", inner="#f07a96", extras={"snout": "pig", "cheeks": 1}),
    "avatar2": lambda: animal("#ffb3c1", "#fbfbfb", None, "round", inner=OUT, extras={"patches": OUT, "cheeks": 1}),
    "avatar3": lambda: animal("#ffd36b", "#f3eef0", "#ffffff", "long", inner="#ffb3c4", extras={"cheeks": 1, "nose": "#ff8fa3"}),
    "avatar4": frog,
    "avatar5": lambda: animal("#c79bff", "#5a5068", None, "side", inner="#9a8ca8", eye_kind="dot",
                              extras={"wool": 1, "nose": "#2a2430"}, head=(48, 52)),
    "avatar6": chick,
    "avatar7": lambda: animal("#8fd16a", "#fbfbfb", None, "side", inner="#ffb3c4",
                              extras={"horns": HORN, "snout": "bull", "spots": 1}),
    "DefaultDp": person_placeholder,
}


# ---------------------------------------------------------------- emotions

def emoji_face(kind):
    cv = Canvas(120, 120)
    skin = ("#ffb08a", "#e8402f") if kind == "angry" else ("#ffe97a", "#ffae26")
    cv.add(circle(60, 63, 54), fill=OUT, op=0.25)
    cv.add(circle(60, 60, 54), fill=cv.rad([(0, skin[0]), (1, skin[1])], 0.45, 0.38, 0.65), stroke=OUT, sw=5)
    cv.add(ellipse(46, 26, 20, 9), fill=WHITE, op=0.45)

    def dot_eyes(y=52, r=6):
        for x in (42, 78):
            cv.add(ellipse(x, y, r, r * 1.25), fill=OUT)
            cv.add(circle(x + 2, y - 3, r * 0.38), fill=WHITE)

    def arc_eyes(up=True, y=52):
        for x in (42, 78):
            d = -8 if up else 8
            cv.add(path("M %f %f Q %f %f %f %f" % (x - 9, y, x, y + d, x + 9, y)), stroke=OUT, sw=5)

    if kind == "happy":
        dot_eyes()
        cv.add(path("M 36 72 Q 60 96 84 72"), stroke=OUT, sw=5)
        cheeks(cv, 60, 72, 34)
    elif kind == "laugh":
        arc_eyes(True, 50)
        cv.add(path("M 32 66 Q 60 68 88 66 Q 86 100 60 100 Q 34 100 32 66 Z"), fill="#7a2a3a", stroke=OUT, sw=4.5)
        cv.add(path("M 44 90 Q 60 80 76 90 Q 68 100 60 100 Q 52 100 44 90 Z"), fill="#ff7a8f")
        cv.add(rect(38, 66, 44, 8, 3), fill=WHITE)
        for sx in (-1, 1):
            cv.add(path("M %f 58 Q %f 70 %f 74 Q %f 70 %f 58 Z" % (60 + sx * 44, 60 + sx * 50, 60 + sx * 46, 60 + sx * 40,
                                                                 60 + sx * 44)), fill="#6fc6ff", stroke=OUT, sw=2.5)
    elif kind == "angry":
        dot_eyes(56, 5.5)
        for sx in (-1, 1):
            cv.add(line((60 + sx * 32, 34), (60 + sx * 8, 46)), stroke=OUT, sw=7)
        cv.add(path("M 40 90 Q 60 74 80 90"), stroke=OUT, sw=6)
        cv.add(path("M 88 10 L 94 22 M 106 16 L 96 24 M 104 34 L 94 28"), stroke="#c0201a", sw=5)
    elif kind == "sad":
        dot_eyes(56)
        for sx in (-1, 1):
            cv.add(line((60 + sx * 30, 40), (60 + sx * 12, 34)), stroke=OUT, sw=5)
        cv.add(path("M 42 90 Q 60 76 78 90"), stroke=OUT, sw=5)
    elif kind == "cry":
        arc_eyes(False, 50)
        for sx in (-1, 1):
            cv.add(path("M %f 56 L %f 102 Q %f 110 %f 102 L %f 56 Z" % (60 + sx * 22, 60 + sx * 24, 60 + sx * 30, 60 + sx * 36,
                                                                      60 + sx * 34)), fill="#6fc6ff", stroke=OUT, sw=3, op=0.95)
        cv.add(path("M 44 84 Q 52 76 60 84 Q 68 76 76 84 Q 70 94 60 92 Q 50 94 44 84 Z"), fill="#7a2a3a", stroke=OUT, sw=4)
    elif kind == "cool":
        cv.add(path("M 16 44 L 104 44 L 100 52 Q 98 70 80 70 Q 66 70 62 54 L 58 54 Q 54 70 40 70 Q 22 70 20 52 Z"),
               fill="#2a2232", stroke=OUT, sw=4)
        cv.add(line((30, 50), (40, 50)), stroke=WHITE, sw=4, op=0.7)
        cv.add(line((72, 50), (82, 50)), stroke=WHITE, sw=4, op=0.7)
        cv.add(path("M 44 84 Q 64 94 82 78"), stroke=OUT, sw=5)
    elif kind == "shocked":
        for x in (42, 78):
            cv.add(circle(x, 50, 12), fill=WHITE, stroke=OUT, sw=4)
            cv.add(circle(x, 50, 5), fill=OUT)
        for sx in (-1, 1):
            cv.add(path("M %f 30 Q %f 22 %f 28" % (60 + sx * 28, 60 + sx * 18, 60 + sx * 8)), stroke=OUT, sw=4.5)
        cv.add(ellipse(60, 86, 11, 14), fill="#7a2a3a", stroke=OUT, sw=4.5)
        cv.add(path("M 96 22 Q 106 38 98 44 Q 88 40 96 22 Z"), fill="#6fc6ff", stroke=OUT, sw=3)
    elif kind == "love":
        for x in (42, 78):
            cv.add(path("M %f 62 C %f 54 %f 42 %f 44 C %f 40 %f 44 %f 48 C %f 44 %f 40 %f 44 C %f 42 %f 54 %f 62 Z" % (
                x, x - 12, x - 14, x - 8, x - 4, x, x, x, x + 4, x + 8, x + 14, x + 12, x)), fill="#ea4f43", stroke=OUT, sw=3)
        cv.add(path("M 40 76 Q 60 96 80 76"), stroke=OUT, sw=5)
    return cv


EMOJI = ("happy", "laugh", "angry", "sad", "cry", "cool", "shocked", "love")


def emotion_bubble():
    """The round cloud an emotion pops up in, so that a face reads over any background."""
    cv = Canvas(160, 160)
    cv.add(circle(80, 87, 70), fill=OUT, op=0.28)
    cv.add(circle(80, 80, 70), fill=cv.rad([(0, WHITE), (0.7, "#f6f2ff"), (1, "#d8d0ee")], 0.42, 0.36, 0.72),
           stroke=OUT, sw=5)
    cv.add(ellipse(56, 38, 24, 10), fill=WHITE, op=0.85)
    return cv


# ---------------------------------------------------------------- scenery

def grass_tuft(cv, x, y, s=1.0, col=GRASS_D, col_l=GRASS, edge=OUT):
    blades = [(-14, -26, -4), (-6, -38, 0), (3, -44, 4), (10, -32, 7), (17, -22, 9)]
    for dx, h, lean in blades:
        cv.add(path("M %f %f Q %f %f %f %f Q %f %f %f %f Z" % (
            x + (dx - 4) * s, y, x + (dx + lean * 0.2) * s, y + h * 0.5 * s, x + (dx + lean) * s, y + h * s,
            x + (dx + lean * 0.5 + 2) * s, y + h * 0.5 * s, x + (dx + 4) * s, y)), fill=col, stroke=edge, sw=2.2 * s)
    for dx, h, lean in blades[1::2]:
        cv.add(path("M %f %f Q %f %f %f %f" % (x + dx * s, y - 3 * s, x + (dx + lean * 0.3) * s, y + h * 0.45 * s,
                                              x + (dx + lean * 0.7) * s, y + h * 0.7 * s)), stroke=col_l, sw=2 * s)


def flower(cv, x, y, petal, centre=GOLD, s=1.0):
    cv.add(path("M %f %f Q %f %f %f %f" % (x, y + 26 * s, x - 4 * s, y + 12 * s, x, y)), stroke=GRASS_D, sw=3.5 * s)
    cv.add(xform(ellipse(x + 6 * s, y + 16 * s, 6 * s, 3 * s), R(-30, x + 6 * s, y + 16 * s)), fill=GRASS, stroke=OUT, sw=1.5 * s)
    for k in range(5):
        a = math.radians(k * 72 - 90)
        px, py = x + 7 * s * math.cos(a), y + 7 * s * math.sin(a)
        cv.add(circle(px, py, 5.5 * s), fill=petal, stroke=OUT, sw=1.8 * s)
    cv.add(circle(x, y, 4.5 * s), fill=centre, stroke=OUT, sw=1.8 * s)


def hills(y_base, amp, n, seed, w=1920):
    rnd = random.Random(seed)
    step = w / n
    d = "M 0 %f " % (y_base + 400)
    d += "L 0 %f " % y_base
    for k in range(n):
        x0 = k * step
        h = y_base - amp * rnd.uniform(0.5, 1.0)
        d += "Q %f %f %f %f " % (x0 + step / 2, h, x0 + step, y_base + amp * rnd.uniform(-0.15, 0.15))
    d += "L %f %f Z" % (w, y_base + 400)
    return path(d)


def tree(cv, x, y, s=1.0, col="#4f9a3a"):
    cv.add(rect(x - 5 * s, y - 20 * s, 10 * s, 24 * s, 3 * s), fill=WOOD_D, stroke=OUT, sw=2.5 * s)
    parts = [circle(x, y - 40 * s, 22 * s), circle(x - 16 * s, y - 26 * s, 15 * s), circle(x + 16 * s, y - 26 * s, 15 * s)]
    cv.outline(parts, 5 * s)
    for p in parts:
        cv.add(p, fill=col)
    cv.add(circle(x - 6 * s, y - 48 * s, 8 * s), fill=WHITE, op=0.2)


def meadow_background():
    cv = Canvas(1920, 1080)
    cv.add(rect(0, 0, 1920, 460), fill=cv.lin([(0, SKY_T), (1, SKY_B)]))
    cv.add(hills(250, 90, 6, 2), fill="#b5e08f")
    # No tree at the far left: the home screen's LOGIN caption stands there.
    for x, s in ((300, 0.8), (540, 0.7), (1180, 0.8), (1480, 0.65), (1800, 0.9)):
        tree(cv, x, 232 + (x % 40) * 0.4, s, "#6bb64a")
    cv.add(hills(300, 70, 5, 5), fill="#98d46e")
    cv.add(rect(0, 330, 1920, 750), fill=cv.lin([(0, "#8fd16a"), (0.5, "#7cc35a"), (1, "#68b04a")]))
    cv.add(path("M 0 336 Q 480 300 960 330 Q 1440 360 1920 326 L 1920 360 L 0 360 Z"), fill="#8fd16a")
    for k in range(6):
        y = 420 + k * 110
        cv.add(rect(0, y, 1920, 46), fill=WHITE, op=0.035)
    # The field itself stays bare: flowers and tufts are placed by each screen where no lane post,
    # caption or button stands.
    return cv


def sun():
    """The sun with its glow, placed by each screen where it can be seen."""
    cv = Canvas(280, 280)
    cv.add(circle(140, 140, 140), fill=cv.rad([(0, "#fff6c0", 0.9), (1, "#fff6c0", 0)]))
    cv.add(circle(140, 140, 62), fill="#fff1a0", stroke="#ffd66a", sw=6)
    cv.add(circle(122, 122, 20), fill=WHITE, op=0.35)
    return cv


def lane_strip(variant):
    """A dirt track 1680 x 120 with scalloped grass edges; two tints alternate down the field."""
    w, h = 1680, 120
    cv = Canvas(w, h)
    top, bot = (DIRT_L, DIRT) if variant == "a" else ("#e0b47c", "#c89860")
    # Square ends: the lane runs on under the posts that stand at them.
    cv.add(rect(0, 8, w, h - 16, 0), fill=cv.lin([(0, top), (1, bot)]))
    cv.add(rect(0, h - 34, w, 18, 0), fill=DIRT_D, op=0.25)
    rnd = random.Random(3 if variant == "a" else 8)
    for _ in range(26):
        x, y = rnd.uniform(30, w - 30), rnd.uniform(30, h - 30)
        r = rnd.uniform(2.5, 6)
        cv.add(ellipse(x, y, r * 1.4, r), fill=DIRT_D if rnd.random() < 0.6 else DIRT_L, op=0.7)
    for k in range(16):
        x = 40 + k * 105 + rnd.uniform(-10, 10)
        y = 52 + rnd.uniform(-8, 8)
        cv.add(path("M %f %f Q %f %f %f %f" % (x, y, x + 14, y - 5, x + 28, y)), stroke=DIRT_D, sw=3, op=0.45)
    for edge_y, sign in ((0, 1), (h, -1)):
        d = "M 0 %f " % edge_y
        n = 56
        for k in range(n + 1):
            x = w * k / n
            d += "L %f %f " % (x, edge_y + sign * (10 if k % 2 == 0 else 16))
        d += "L %f %f Z" % (w, edge_y)
        cv.add(path(d), fill=GRASS, stroke=GRASS_D, sw=2.5)
    return cv


def lane_end(team):
    """A wooden post with a pennant in the side's colour, standing at a lane's end."""
    c = TEAM[team]
    cv = Canvas(70, 150)
    cv.add(ellipse(35, 144, 26, 5), fill=OUT, op=0.25)
    cv.add(rect(10, 66, 50, 12, 4), fill=WOOD, stroke=OUT, sw=3)
    cv.add(rect(10, 100, 50, 12, 4), fill=WOOD, stroke=OUT, sw=3)
    cv.add(rect(26, 30, 18, 116, 4), fill=cv.lin([(0, WOOD_L), (1, WOOD)], 0, 0, 1, 0), stroke=OUT, sw=3.5)
    cv.add(poly([(26, 30), (35, 20), (44, 30)]), fill=c["base"], stroke=OUT, sw=3)
    cv.add(line((35, 22), (35, 4)), stroke=OUT, sw=4)
    cv.add(path("M 37 4 Q 52 0 66 8 Q 54 14 66 22 Q 52 26 37 22 Z"), fill=c["base"], stroke=OUT, sw=3)
    cv.add(path("M 40 8 Q 52 5 58 9"), stroke=WHITE, sw=2.5, op=0.6)
    return cv


def cloud(k):
    sizes = {1: (300, 140), 2: (380, 160), 3: (240, 110)}
    w, h = sizes[k]
    cv = Canvas(w, h)
    parts = cloud_shape(w / 2, h * 0.58, w - 30, h * 0.62, seed=k * 5, lumps=3 + k % 3)
    whole = oriented(union(*parts))
    cv.add(whole, fill="#a7cde6", stroke="#a7cde6", sw=6)
    cv.add(whole, fill=cv.lin([(0, WHITE), (0.7, WHITE), (1, "#dcebf5")]))
    return cv


def tuft_file(k):
    cv = Canvas(80, 52)
    grass_tuft(cv, 40, 48, 1.05, (GRASS_D, "#5aa844")[k - 1], (GRASS, "#9fdc78")[k - 1])
    if k == 2:
        grass_tuft(cv, 22, 50, 0.6, GRASS, GRASS_L)
    return cv


def flower_file(petal):
    cv = Canvas(40, 60)
    flower(cv, 20, 22, petal, s=1.3)
    return cv


def sign():
    cv = Canvas(170, 160)
    cv.add(ellipse(85, 152, 40, 6), fill=OUT, op=0.25)
    cv.add(rect(76, 60, 18, 92, 4), fill=WOOD_D, stroke=OUT, sw=4)
    board = poly([(14, 20), (136, 20), (160, 52), (136, 84), (14, 84)])
    cv.add(board, fill=WOOD, stroke=OUT, sw=5)
    cv.add(poly([(22, 28), (132, 28), (150, 52), (24, 52)]), fill=WOOD_L, op=0.7)
    cv.add(line((30, 68), (120, 68)), stroke=WOOD_D, sw=3, op=0.6)
    for x in (28, 122):
        cv.add(circle(x, 38, 4), fill="#8b8f99", stroke=OUT, sw=2)
    grass_tuft(cv, 66, 154, 0.7)
    grass_tuft(cv, 106, 154, 0.6)
    return cv


def bush():
    cv = Canvas(160, 100)
    parts = [circle(50, 60, 34), circle(85, 46, 40), circle(120, 62, 30), rect(20, 60, 124, 34, 16)]
    cv.outline(parts, 6)
    for p in parts:
        cv.add(p, fill="#5fb043")
    cv.add(circle(78, 34, 14), fill=WHITE, op=0.18)
    for x, y, col in ((54, 52, "#ff8fb0"), (98, 40, WHITE), (120, 66, "#ffd84a")):
        cv.add(circle(x, y, 5), fill=col, stroke=OUT, sw=1.8)
    return cv


def rock():
    cv = Canvas(110, 70)
    r = path("M 10 62 Q 8 30 34 20 Q 56 6 80 22 Q 104 32 100 62 Z")
    cv.add(r, fill="#a7acb8", stroke=OUT, sw=5)
    cv.add(path("M 24 40 Q 38 24 60 22"), stroke=WHITE, sw=5, op=0.5)
    cv.add(path("M 60 62 Q 78 54 98 56 L 100 62 Z"), fill="#7b8291")
    return cv


# ---------------------------------------------------------------- effects
# Particles are drawn light so that the engine's tint can colour them.

def dust():
    cv = Canvas(64, 64)
    for x, y, r, col in ((24, 40, 16, "#e3c79c"), (42, 38, 14, "#d9b887"), (32, 26, 14, "#f0dcb8")):
        cv.add(circle(x, y, r), fill=col, op=0.85)
    cv.add(circle(28, 24, 5), fill=WHITE, op=0.45)
    return cv


def hit_spark():
    cv = Canvas(96, 96)
    cv.add(burst(48, 48, 40, 16, 8, seed=2, jitter=0.12), fill="#ffe066", stroke="#ff9a26", sw=3)
    cv.add(star(48, 48, 24, 10, 4, rot=0), fill=WHITE)
    return cv


def hit_star():
    cv = Canvas(48, 48)
    cv.add(star(24, 25, 21, 9), fill=GOLD, stroke=OUT, sw=3)
    cv.add(star(24, 25, 10, 4.5), fill=WHITE, op=0.5)
    return cv


def leaf(k):
    cv = Canvas(36, 26)
    col, col_d = (("#7cc35a", "#4f9a3a"), ("#ffb347", "#d0731a"))[k - 1]
    cv.add(path("M 3 13 Q 14 -2 33 10 Q 22 28 3 13 Z"), fill=col, stroke=col_d, sw=2)
    cv.add(path("M 5 13 Q 18 12 30 10"), stroke=col_d, sw=1.6)
    return cv


def smoke():
    cv = Canvas(96, 96)
    for x, y, r, op in ((36, 56, 24, 0.8), (60, 54, 22, 0.8), (48, 36, 24, 0.9), (30, 36, 14, 0.7), (66, 34, 14, 0.7)):
        cv.add(circle(x, y, r), fill="#f2f2f4", op=op)
    cv.add(circle(42, 30, 8), fill=WHITE, op=0.7)
    return cv


def particle():
    cv = Canvas(16, 16)
    cv.add(circle(8, 8, 7.5), fill=cv.rad([(0, WHITE), (0.6, WHITE, 0.8), (1, WHITE, 0)]))
    return cv


def spawn_marker(team):
    """The ground marker of a lane's spawn area: a dashed ring with an arrow towards the foe."""
    c = TEAM[team]
    cv = Canvas(110, 70)
    if team == "enemy":
        cv.push(mul(T(110, 0), S(-1, 1)))
    cv.add(ellipse(55, 38, 48, 26), fill=c["light"], op=0.3)
    cv.add(ellipse(55, 38, 48, 26), stroke=WHITE, sw=4, dash=(10, 8), op=0.8)
    cv.add(poly([(40, 28), (62, 28), (62, 18), (82, 38), (62, 58), (62, 48), (40, 48)]), fill=WHITE, op=0.75)
    return cv


def shadow():
    """The ground shadow under a bull: soft, dark and flat."""
    cv = Canvas(120, 24)
    cv.add(ellipse(60, 12, 58, 11), fill=cv.rad([(0, OUT, 0.45), (0.7, OUT, 0.3), (1, OUT, 0)]))
    return cv


def speed_line():
    """A light streak behind a running bull; the engine's tint and fade do the rest."""
    cv = Canvas(64, 16)
    cv.add(rect(2, 5, 60, 6, 3), fill=cv.lin([(0, WHITE, 0), (1, WHITE, 0.9)], x2=1, y2=0))
    return cv


def spawn_ring():
    """The flash ring a bull appears in."""
    cv = Canvas(100, 100)
    cv.add(circle(50, 50, 42), stroke=WHITE, sw=8, op=0.9)
    cv.add(circle(50, 50, 30), stroke=GOLD, sw=4, op=0.8)
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        cv.add(star(50 + 46 * math.cos(a), 50 + 46 * math.sin(a), 5, 2, 4, rot=0), fill=WHITE)
    return cv


def type_badge(team):
    """The round badge that carries a bull's type number, in its side's colours."""
    c = TEAM[team]
    cv = Canvas(48, 48)
    cv.add(circle(24, 26, 20), fill=OUT, op=0.3)
    cv.add(circle(24, 24, 20), fill=cv.lin([(0, c["light"]), (1, c["dark"])]), stroke=OUT, sw=3.5)
    cv.add(circle(24, 24, 14.5), stroke=GOLD, sw=2.5)
    cv.add(path("M 13 17 Q 17 9 26 8"), stroke=WHITE, sw=3, op=0.6)
    return cv


def dot():
    cv = Canvas(24, 24)
    cv.add(circle(12, 12, 9), fill=WHITE, stroke=OUT, sw=3)
    return cv


# ---------------------------------------------------------------- the program's icon

def app_icon():
    """A blue bull charging down a dirt lane on a meadow tile, readable down to 16 pixels."""
    cv = Canvas(512, 512)
    tile = rect(16, 16, 480, 480, 96)
    cv.add(xform(tile, T(0, 10)), fill=OUT, op=0.3)
    cv.add(tile, fill=cv.lin([(0, SKY_T), (1, SKY_B)]))
    cv.add(rect(16, 250, 480, 246, 96), fill=GRASS)
    cv.add(rect(16, 250, 480, 120), fill=GRASS)
    cv.add(rect(16, 318, 480, 100), fill=DIRT)
    cv.add(rect(16, 318, 480, 14), fill=DIRT_L)
    cv.add(circle(118, 112, 50), fill=GOLD, stroke=OUT, sw=8)
    bull = RoundBull(4)
    parts, tail = bull.silhouette()
    x0, y0, x1, y1 = bounds([p for p in parts if p] + [tail])
    s = 380 / (x1 - x0)
    cv.push(mul(T(256, 420), mul(S(s), T(-(x0 + x1) / 2, -y1))))
    bull.draw(cv, "self")
    cv.pop()
    cv.add(tile, stroke=OUT, sw=14)
    return cv


def write_icons():
    """The scalable icon and its PNGs, in the hicolor theme's layout."""
    svg = app_icon().svg()
    scalable = os.path.join(ICONS_ROOT, "scalable", "apps", ICON_NAME + ".svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable, "w") as f:
        f.write(svg)
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        raise SystemExit("make_art.py: the icon's PNGs need rsvg-convert (apt-get install librsvg2-bin)")
    for size in ICON_SIZES:
        png = os.path.join(ICONS_ROOT, "%dx%d" % (size, size), "apps", ICON_NAME + ".png")
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", png, scalable], check=True)
    print("icon %s: scalable and %s" % (ICON_NAME, ", ".join("%dpx" % n for n in ICON_SIZES)))


# ---------------------------------------------------------------- all files

def sprites():
    """Every sprite of the game, by its path under Assets/Art."""
    out = {}
    for team in ("self", "enemy"):
        for art_set in (1, 2):
            for t in range(1, 6):
                name = "%s%d_bull%d.svg" % (team, art_set, t)
                out["bulls/" + name] = lambda team=team, a=art_set, t=t: make_bull(team, a, t)
                out["cards/" + name] = lambda team=team, a=art_set, t=t: make_card(team, a, t)
                out["hint/" + name] = lambda team=team, a=art_set, t=t: make_bull(team, a, t, ghost=True)
    ui = {
        "title_panel": title_panel, "logo": logo,
        "popup_panel": lambda: panel(900, 600, "blue"),
        "popup_panel_plain": lambda: panel(900, 600, "blue", rivets=False),
        "result_panel": lambda: panel(1100, 700, "orange"),
        "result_panel_lose": lambda: panel(1100, 700, "grey"),
        "lifebar_frame": life_bar_frame,
        "lifebar_fill_self": lambda: life_bar_fill("self"), "lifebar_fill_enemy": lambda: life_bar_fill("enemy"),
        "life_panel_self": lambda: life_panel("self"), "life_panel_enemy": lambda: life_panel("enemy"),
        "lowlife_glow": low_life_glow,
        "avatar_frame": avatar_frame,
        "avatar_frame_self": lambda: avatar_frame(TEAM["self"]["base"], TEAM["self"]["deep"]),
        "avatar_frame_enemy": lambda: avatar_frame(TEAM["enemy"]["base"], TEAM["enemy"]["deep"]),
        "card_slot": lambda: card_slot("self"), "card_slot_enemy": lambda: card_slot("enemy"),
        "card_charge": lambda: card_charge("self"), "card_charge_enemy": lambda: card_charge("enemy"),
        "card_ready": card_ready, "card_tray": card_tray, "hint_arrow": hint_arrow, "help_card": help_card,
        "next_tag": lambda: plate(150, 56, GOLD),
        "charge_bar_bg": lambda: charge_bar(False), "charge_bar_fill": lambda: charge_bar(True),
        "lane_alert_self": lambda: lane_alert("self"), "lane_alert_enemy": lambda: lane_alert("enemy"),
        "spawn_marker_self": lambda: spawn_marker("self"), "spawn_marker_enemy": lambda: spawn_marker("enemy"),
        "type_badge_self": lambda: type_badge("self"), "type_badge_enemy": lambda: type_badge("enemy"),
        "fade_marker": fade_marker,
        "lane_tap_flash": lane_tap_flash, "lane_chevrons": lane_chevrons, "lane_cursor": lane_cursor,
        "lane_tap_flash_enemy": lambda: lane_tap_flash("enemy"), "lane_chevrons_enemy": lambda: lane_chevrons("enemy"),
        "lane_blocked": lane_blocked, "blocked_sign": blocked_sign,
        "Dark_Img": lambda: tile_frame(False), "Green_Img": lambda: tile_frame(True),
        "spinner": spinner, "dot": dot, "vs_badge": vs_badge,
        "super_banner": super_banner, "super_ribbon": lambda: super_banner(word=False), "super_burst": super_burst,
        "damage_back": damage_back, "strength_back": strength_back,
        "win_burst": win_burst, "win_star": big_star, "lose_plate": lose_plate,
        "title_win": lambda: title_word("YOU WIN!", ("#fff27a", "#ff9a26")),
        "title_lose": lambda: title_word("YOU LOSE", ("#ffc2a8", "#e4473b")),
        "input_field": lambda: plate(600, 100, WHITE, inset=False),
        "name_plate": lambda: plate(360, 70, "#3a2c3e"),
        "stat_plate": lambda: plate(300, 90, "#fbe6bf"),
        "emoji_tray": lambda: plate(560, 130, "#3a2c3e"),
        "hand_pointer": hand_pointer, "dim": dim,
    }
    for colour in ("green", "blue", "orange", "red", "grey"):
        ui["btn_" + colour] = lambda c=colour: wide_button(c)
        ui["btn_round_" + colour] = lambda c=colour: round_base(c)
    for name in ICONS:
        ui["icon_" + name] = lambda n=name: icon_button(n)
    for name, make in ui.items():
        out["ui/%s.svg" % name] = make
    for name, make in AVATARS.items():
        out["avatars/%s.svg" % name] = make
    scenery = {
        "meadow": meadow_background, "sun": sun, "lane_a": lambda: lane_strip("a"), "lane_b": lambda: lane_strip("b"),
        "lane_end_self": lambda: lane_end("self"), "lane_end_enemy": lambda: lane_end("enemy"),
        "cloud1": lambda: cloud(1), "cloud2": lambda: cloud(2), "cloud3": lambda: cloud(3),
        "grass_tuft1": lambda: tuft_file(1), "grass_tuft2": lambda: tuft_file(2),
        "flower_white": lambda: flower_file(WHITE), "flower_pink": lambda: flower_file("#ff8fb0"),
        "flower_yellow": lambda: flower_file("#ffd84a"),
        "sign": sign, "bush": bush, "rock": rock,
    }
    for name, make in scenery.items():
        out["scenery/%s.svg" % name] = make
    fx = {"dust": dust, "hit_spark": hit_spark, "hit_star": hit_star, "leaf1": lambda: leaf(1), "leaf2": lambda: leaf(2),
          "smoke": smoke, "particle": particle, "shadow": shadow, "speed_line": speed_line,
          "spawn_ring": spawn_ring}
    for name, make in fx.items():
        out["fx/%s.svg" % name] = make
    for name in EMOJI:
        out["emoji/%s.svg" % name] = lambda n=name: emoji_face(n)
    out["emoji/bubble.svg"] = emotion_bubble
    return out


def main():
    files = sprites()
    for folder in sorted({rel.split("/")[0] for rel in files}):
        full = os.path.join(ROOT, folder)
        if os.path.isdir(full):
            for old in os.listdir(full):
                if old.endswith(".svg"):
                    os.remove(os.path.join(full, old))
    for rel, make in sorted(files.items()):
        make().save(rel)
    for rel, w, h in WRITTEN:
        print("%-34s %4d x %-4d %6d bytes" % (rel, w, h, os.path.getsize(os.path.join(ROOT, rel))))
    print("%d sprites" % len(WRITTEN))
    write_icons()


if __name__ == "__main__":
    main()
