"""Backgrounds (640 x 1136) and ending stills, drawn as simple geometry in one-point perspective.

scenes.json describes each place: its kind (room, corridor, street, open), the time of day and the
furniture or landmarks in it. A light blur at the end gives the painted-set depth of field that
keeps the figures in front readable.
"""

import json
import math
import os
import random

import figure
import ui
from paint import Canvas, Gradient, PaintError, add_grain, darken, lighten, mix, rgb, soften, with_alpha

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 640, 1136
LINE = (92, 70, 96, 160)

SKIES = {
    "day": ["#8EC9F0", "#BFE3F8", "#E9F6FC"],
    "morning": ["#A9D6F2", "#DDEFF6", "#FFE7CF"],
    "evening": ["#8F86C9", "#F4A07A", "#FFD79E"],
    "night": ["#141A44", "#2C2F6B", "#4E4A8C"],
    "dawn": ["#6F82CC", "#C9A8D8", "#FFC9B0"],
    "rain": ["#8793A8", "#A9B3C4", "#CDD4DF"],
}
# How the time of day tints everything that is not sky.
TINTS = {"day": None, "morning": ("#FFE9C8", 0.10), "evening": ("#F49A6A", 0.22), "night": ("#27296A", 0.42),
         "dawn": ("#B98FD0", 0.18), "rain": ("#6F7C94", 0.22)}

_data = None


def _load():
    global _data
    if _data is None:
        with open(os.path.join(HERE, "scenes.json"), encoding="utf-8") as f:
            _data = json.load(f)
    return _data


def scenes():
    return {k: v for k, v in _load().items() if not k.startswith("_")}


def stills():
    return _load().get("_stills", {})


class Stage:
    """A canvas with a one-point perspective: world (X, Y, z) -> screen, z = 1 at the picture plane."""

    def __init__(self, scene, seed):
        self.scene = scene
        self.time = scene.get("time", "day")
        if self.time not in SKIES:
            raise PaintError(f"time \"{self.time}\": expected one of {', '.join(SKIES)}")
        self.cv = Canvas(W, H, ss=1)
        self.vx, self.vy = scene.get("vanish", [320, 600])
        self.rng = random.Random(seed)

    def P(self, X, Y, z):
        return (self.vx + X / z, self.vy + Y / z)

    def quad(self, pts3, paint, line=LINE, lw=1.5):
        m = self.cv.mask().poly([self.P(*p) for p in pts3])
        if line:
            self.cv.shape(m, paint, line, lw)
        else:
            self.cv.fill(m, paint)
        return m

    def wall_x(self, X, y0, y1, z0, z1, paint, **kw):
        """A rectangle on the plane X = const (a side wall, a facade)."""
        return self.quad([(X, y0, z0), (X, y0, z1), (X, y1, z1), (X, y1, z0)], paint, **kw)

    def wall_z(self, x0, x1, y0, y1, z, paint, **kw):
        """A rectangle facing the viewer at depth z."""
        return self.quad([(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)], paint, **kw)

    def floor(self, x0, x1, Y, z0, z1, paint, **kw):
        return self.quad([(x0, Y, z0), (x1, Y, z0), (x1, Y, z1), (x0, Y, z1)], paint, **kw)

    def sky(self, box=(0, 0, W, H)):
        m = self.cv.mask().rect(*box)
        self.cv.fill(m, Gradient(SKIES[self.time], box=(0, 0, 0, self.vy + 40)))
        r = self.rng
        if self.time == "night":
            st = self.cv.mask()
            for _ in range(90):
                x, y = r.uniform(0, W), r.uniform(0, self.vy)
                st.ellipse(x, y, r.uniform(0.6, 1.8))
            for _ in range(6):
                st.star(r.uniform(20, W - 20), r.uniform(20, self.vy * 0.6), 6, 2)
            st.clip(m)
            self.cv.fill(st, with_alpha("#FFF8D8", 220))
            moon = self.cv.mask().ellipse(500, 170, 46).cut(self.cv.mask().ellipse(522, 156, 40))
            self.cv.glow(moon, with_alpha("#FFF4C8", 160), 18)
            self.cv.fill(moon, "#FFF4C8")
        elif self.time in ("evening", "dawn", "morning"):
            sun = self.cv.mask().ellipse(430 if self.time == "evening" else 180, self.vy - 60, 60)
            self.cv.glow(sun, with_alpha("#FFF0C8", 200), 30)
            self.cv.fill(sun, with_alpha("#FFF6DA", 230))
        if self.time != "night":
            cl = self.cv.mask()
            for _ in range(5):
                x, y, s = r.uniform(-40, W), r.uniform(60, self.vy * 0.7), r.uniform(40, 90)
                for k in range(4):
                    cl.ellipse(x + k * s * 0.55, y + (k % 2) * s * 0.15, s * (0.5 + 0.15 * (k % 3)), s * 0.32)
            self.cv.fill(cl, with_alpha("#FFFFFF", 150 if self.time != "rain" else 120))
        return m

    def window(self, box, frame="#FFFFFF", panes=2, curtains=None):
        """A window on a wall facing the viewer, showing the sky of the hour."""
        x0, y0, x1, y1 = box
        glass = self.cv.mask().rect(x0, y0, x1, y1)
        sky = Canvas(W, H, ss=1)
        saved, self.cv = self.cv, sky
        self.sky()
        self.cv = saved
        from PIL import ImageChops
        pic = sky.result()
        pic.putalpha(ImageChops.multiply(pic.getchannel("A"), glass.im))
        self.cv.img.alpha_composite(pic)
        bars = self.cv.mask().rect(x0, y0, x1, y1).cut(self.cv.mask().rect(x0 + 8, y0 + 8, x1 - 8, y1 - 8))
        for i in range(1, panes):
            x = x0 + (x1 - x0) * i / panes
            bars.rect(x - 4, y0, x + 4, y1)
        bars.rect(x0, (y0 + y1) / 2 - 3, x1, (y0 + y1) / 2 + 3)
        self.cv.shape(bars, frame, LINE, 1.5)
        shine = self.cv.mask().poly([(x0 + 20, y1 - 10), (x0 + 60, y1 - 10), (x1 - 40, y0 + 10), (x1 - 80, y0 + 10)])
        shine.clip(glass)
        self.cv.fill(shine, with_alpha("#FFFFFF", 40))
        if curtains:
            for side in (0, 1):
                cx = x0 - 24 if side == 0 else x1 - 30
                c = self.cv.mask().smooth([(cx, y0 - 20), (cx + 54, y0 - 20), (cx + 44, y1 * 0.5 + y0 * 0.5),
                                          (cx + 60, y1 + 20), (cx - 6, y1 + 20)])
                self.cv.shape(c, Gradient([lighten(curtains, 0.2), curtains], kind="h", box=(cx, 0, cx + 60, 0)), LINE, 1.5)

    def tint(self):
        t = TINTS[self.time]
        if t:
            m = self.cv.mask().rect(0, 0, W, H)
            self.cv.fill(m, with_alpha(t[0], int(255 * t[1])))

    def lights(self, points, color="#FFE9A8", r=60):
        """Warm pools of light, stronger at night."""
        m = self.cv.mask()
        for x, y in points:
            m.ellipse(x, y, r)
        k = 150 if self.time in ("night", "rain", "dawn") else 70
        self.cv.fill(m.blurred(r * 0.5), with_alpha(color, k))

    def rain(self):
        m = self.cv.mask()
        for _ in range(260):
            x, y = self.rng.uniform(-50, W), self.rng.uniform(0, H)
            m.line([(x, y), (x + 8, y + 34)], 1.6)
        self.cv.fill(m, with_alpha("#E8F0FF", 150))


# ---- furniture and landmarks ----------------------------------------------------------------------
def rect(st, x0, y0, x1, y1, paint, r=0, line=LINE, lw=1.5):
    m = st.cv.mask().rect(x0, y0, x1, y1, r)
    st.cv.shape(m, paint, line, lw) if line else st.cv.fill(m, paint)
    return m


def books(st, x0, y0, x1, y1):
    r = st.rng
    x = x0
    palette = ["#E9799B", "#98DCC4", "#A8D4F2", "#F4C95D", "#BBA8E6", "#FFC9A8", "#F6F0E0"]
    while x < x1 - 6:
        w = r.uniform(8, 16)
        top = y0 + r.uniform(0, (y1 - y0) * 0.25)
        rect(st, x, top, min(x + w, x1), y1, r.choice(palette), lw=1)
        x += w + 1


def bookshelf(st, x0, y0, x1, y1, wood="#B98B67"):
    rect(st, x0, y0, x1, y1, wood, 4)
    rows = 4
    for i in range(rows):
        a = y0 + 10 + i * (y1 - y0 - 20) / rows
        b = a + (y1 - y0 - 20) / rows - 10
        rect(st, x0 + 10, a, x1 - 10, b, darken(wood, 0.35), 2, line=None)
        books(st, x0 + 12, a + 4, x1 - 12, b)


def table(st, x0, y, x1, depth, color="#C9A27C"):
    top = st.cv.mask().poly([(x0 + depth, y - depth * 0.6), (x1 - depth, y - depth * 0.6), (x1, y), (x0, y)])
    st.cv.shape(top, lighten(color, 0.15), LINE, 1.5)
    rect(st, x0, y, x1, y + 16, color)
    for x in (x0 + 12, x1 - 26):
        rect(st, x, y + 16, x + 14, y + 120, darken(color, 0.15))


def sofa(st, x0, y0, x1, y1, color="#F6A5C0"):
    rect(st, x0, y0, x1, y0 + (y1 - y0) * 0.55, darken(color, 0.05), 24)
    rect(st, x0 - 20, y0 + (y1 - y0) * 0.35, x1 + 20, y1, color, 26)
    for x in (x0 - 30, x1 - 10):
        rect(st, x, y0 + (y1 - y0) * 0.25, x + 40, y1, lighten(color, 0.1), 18)
    cushion = st.cv.mask().ellipse(x0 + 70, y0 + (y1 - y0) * 0.4, 36, 26)
    st.cv.shape(cushion, "#FFF6E6", LINE, 1.5)


def board(st, x0, y0, x1, y1, face="#4E7A68", frame="#B98B67"):
    rect(st, x0 - 10, y0 - 10, x1 + 10, y1 + 10, frame, 4)
    rect(st, x0, y0, x1, y1, face, 2)
    m = st.cv.mask()
    r = st.rng
    for _ in range(5):
        x, y = r.uniform(x0 + 30, x1 - 80), r.uniform(y0 + 20, y1 - 30)
        m.line([(x, y), (x + r.uniform(30, 70), y + r.uniform(-6, 6))], 3)
    st.cv.fill(m, with_alpha("#FFFFFF", 120 if face != "#FFFFFF" else 0))
    if face == "#FFFFFF":
        m2 = st.cv.mask()
        for _ in range(4):
            x, y = r.uniform(x0 + 30, x1 - 90), r.uniform(y0 + 20, y1 - 30)
            m2.line([(x, y), (x + r.uniform(30, 80), y + r.uniform(-6, 6))], 3)
        st.cv.fill(m2, with_alpha("#7F9DC9", 170))


def desks(st, rows=2, color="#D9B48F"):
    for row in range(rows):
        y = 860 + row * 150
        for i in range(-2, 3):
            x = 320 + i * (170 + row * 40)
            table(st, x - 60 - row * 10, y, x + 60 + row * 10, 20 + row * 6, color)


def bed(st, x0, y0, x1, y1):
    rect(st, x0, y0 - 80, x0 + 30, y1, "#D8D2E0")
    rect(st, x1 - 30, y0 - 40, x1, y1, "#D8D2E0")
    rect(st, x0 + 10, y0, x1 - 10, y0 + 70, "#FFFFFF", 18)
    rect(st, x0 + 20, y0 + 40, x1 - 20, y0 + 120, "#CFE6F5", 20)
    pillow = st.cv.mask().ellipse(x0 + 90, y0 + 20, 60, 24)
    st.cv.shape(pillow, "#FFFFFF", LINE, 1.5)


def piano(st, x0, y0, x1, y1):
    rect(st, x0, y0, x1, y1, "#3B3548", 8)
    rect(st, x0 + 14, y0 + (y1 - y0) * 0.45, x1 - 14, y0 + (y1 - y0) * 0.58, "#FFFFFF", 2)
    keys = st.cv.mask()
    n = 14
    for i in range(n):
        if i % 7 not in (2, 6):
            x = x0 + 14 + (i + 0.7) * (x1 - x0 - 28) / n
            keys.rect(x, y0 + (y1 - y0) * 0.45, x + 8, y0 + (y1 - y0) * 0.53)
    st.cv.fill(keys, "#2A2533")
    rect(st, x0 + 30, y0 - 30, x1 - 30, y0 + 6, "#4A4358", 6)


def counter(st, y, color="#C9A27C", top="#F6F0E0"):
    rect(st, -20, y, W + 20, y + 30, top)
    rect(st, -20, y + 30, W + 20, H + 20, color, line=LINE)
    m = st.cv.mask()
    for x in range(0, W, 80):
        m.rect(x, y + 50, x + 3, H)
    st.cv.fill(m, with_alpha(darken(color, 0.3), 160))


def lockers(st, x0, y0, x1, y1, color="#A8C4DE"):
    cols = int((x1 - x0) / 60)
    for c in range(cols):
        for r_ in range(4):
            a = x0 + c * (x1 - x0) / cols
            b = y0 + r_ * (y1 - y0) / 4
            rect(st, a + 3, b + 3, a + (x1 - x0) / cols - 3, b + (y1 - y0) / 4 - 3, color, 3, lw=1)


def arcade(st, x, y, color):
    rect(st, x - 60, y - 220, x + 60, y + 160, color, 12)
    rect(st, x - 44, y - 180, x + 44, y - 80, "#1E2250", 6)
    sc = st.cv.mask().rect(x - 40, y - 176, x + 40, y - 84, 4)
    st.cv.fill(sc, Gradient(["#7FE0F0", "#F7B2C4"], box=(0, y - 176, 0, y - 84)))
    rect(st, x - 50, y - 60, x + 50, y - 20, lighten(color, 0.2), 6)
    b = st.cv.mask().ellipse(x - 20, y - 40, 8).ellipse(x + 16, y - 40, 8)
    st.cv.fill(b, "#FFF6DA")
    st.lights([(x, y - 130)], lighten(color, 0.3), 70)


def plant(st, x, y, s=1.0):
    pot = st.cv.mask().poly([(x - 30 * s, y), (x + 30 * s, y), (x + 22 * s, y + 50 * s), (x - 22 * s, y + 50 * s)])
    st.cv.shape(pot, "#E9A07A", LINE, 1.5)
    leaves = st.cv.mask()
    for a in range(-70, 80, 28):
        r = math.radians(a - 90)
        leaves.ellipse(x + math.cos(r) * 40 * s, y - 20 * s + math.sin(r) * 40 * s, 22 * s, 14 * s)
    st.cv.shape(leaves, "#8CCB9A", LINE, 1.5)


def tree(st, x, y, s, color="#8CCB9A", blossom=False):
    trunk = st.cv.mask().rect(x - 10 * s, y - 120 * s, x + 10 * s, y)
    st.cv.shape(trunk, "#9C7A5E", LINE, 1.5)
    crown = st.cv.mask()
    for dx, dy, r in ((0, -170, 70), (-50, -130, 55), (50, -130, 55), (-25, -210, 50), (30, -205, 48)):
        crown.ellipse(x + dx * s, y + dy * s, r * s)
    st.cv.shape(crown, "#F7C6D6" if blossom else color, LINE, 1.5)
    hl = st.cv.mask().ellipse(x - 20 * s, y - 200 * s, 30 * s, 20 * s)
    st.cv.fill(hl, with_alpha("#FFFFFF", 70))


def fence(st, y, color="#DCE6EE", tall=110):
    rail = st.cv.mask().rect(-10, y - tall, W + 10, y - tall + 10)
    rail.rect(-10, y - 20, W + 10, y - 12)
    for x in range(0, W + 20, 22):
        rail.rect(x, y - tall, x + 4, y)
    st.cv.shape(rail, color, LINE, 1.2)


def skyline(st, y, color, lit=False, count=14):
    r = st.rng
    m = st.cv.mask()
    wins = st.cv.mask()
    x = -20
    while x < W + 20:
        w = r.uniform(30, 80)
        h = r.uniform(40, 160)
        m.rect(x, y - h, x + w, y + 4)
        if lit:
            for wy in range(int(y - h + 10), int(y - 6), 16):
                for wx in range(int(x + 6), int(x + w - 8), 14):
                    if r.random() < 0.45:
                        wins.rect(wx, wy, wx + 6, wy + 7)
        x += w + r.uniform(-5, 8)
    st.cv.fill(m, color)
    if lit:
        st.cv.fill(wins, with_alpha("#FFE9A8", 220))


def lanterns(st, y, count=7):
    line = st.cv.mask().line([(-10, y - 20), (W / 2, y + 20), (W + 10, y - 20)], 2, smooth=True)
    st.cv.fill(line, LINE)
    lm = st.cv.mask()
    for i in range(count):
        x = 30 + i * (W - 60) / (count - 1)
        t = (x / W - 0.5) * 2
        ly = y + 20 * (1 - t * t) + 22
        lm.ellipse(x, ly, 18, 24)
    st.cv.glow(lm, with_alpha("#FFB46A", 200), 16)
    st.cv.shape(lm, "#F3705F", LINE, 1.5)


def lighthouse(st, x, y):
    body = st.cv.mask().poly([(x - 22, y), (x + 22, y), (x + 14, y - 150), (x - 14, y - 150)])
    st.cv.shape(body, "#FFFFFF", LINE, 1.5)
    bands = st.cv.mask().rect(x - 30, y - 110, x + 30, y - 92).rect(x - 30, y - 60, x + 30, y - 42)
    bands.clip(body)
    st.cv.fill(bands, "#E9799B")
    top = st.cv.mask().rect(x - 18, y - 178, x + 18, y - 150, 4)
    st.cv.shape(top, "#FFF0A8", LINE, 1.5)
    roof = st.cv.mask().poly([(x - 22, y - 178), (x + 22, y - 178), (x, y - 200)])
    st.cv.shape(roof, "#E9799B", LINE, 1.5)
    if st.time in ("night", "evening", "dawn"):
        beam = st.cv.mask().poly([(x, y - 165), (x - 340, y - 240), (x - 340, y - 150)])
        st.cv.fill(beam.blurred(6), with_alpha("#FFF6C8", 110))


def building_face(st, X, y_top, z0, z1, color, windows=True, sign=None, awning=None, lit=False):
    st.wall_x(X, y_top, 520, z0, z1, color)
    if windows:
        for k in range(3):
            a = z0 + (z1 - z0) * (0.15 + 0.3 * k)
            b = a + (z1 - z0) * 0.18
            for wy in range(int(y_top + 40), 200, 130):
                st.wall_x(X, wy, wy + 80, a, b, "#FFE9A8" if lit and st.rng.random() < 0.7 else "#CFE6F5", lw=1)
    if awning:
        st.quad([(X, 220, z0), (X, 220, z1), (X + (60 if X < 0 else -60), 280, z1), (X + (60 if X < 0 else -60), 280, z0)],
                awning)
    if sign:
        st.wall_x(X + (8 if X < 0 else -8), y_top + 30, y_top + 110, z0 + (z1 - z0) * 0.3, z0 + (z1 - z0) * 0.7, sign)


# ---- the kinds of place ----------------------------------------------------------------------------
def room(st, scene):
    """A room seen from its open side. "vanish" [x, y], "halfWidth" and "depth" set the view: a
    higher vanishing point and a deeper room show more floor (the job screens, where customers
    walk on it)."""
    wall = scene.get("wall", "#F6E9DC")
    floor = scene.get("floor", "#D9B48F")
    st.vx, st.vy = scene.get("vanish", [320, 560])
    X, Yc, Yf, zb = scene.get("halfWidth", 440), -620, 560, scene.get("depth", 1.75)
    # The floor reaches the bottom of a taller picture too.
    zf = min(1.0, Yf / max(1.0, H + 40 - st.vy))
    st.cv.fill(st.cv.mask().rect(0, 0, W, H), darken(wall, 0.1))
    st.quad([(-X, Yc, 1), (X, Yc, 1), (X, Yc, zb), (-X, Yc, zb)], lighten(wall, 0.25))
    st.quad([(-X, Yc, zf), (-X, Yc, zb), (-X, Yf, zb), (-X, Yf, zf)], darken(wall, 0.08))
    st.quad([(X, Yc, zf), (X, Yc, zb), (X, Yf, zb), (X, Yf, zf)], darken(wall, 0.12))
    st.wall_z(-X, X, Yc, Yf, zb, Gradient([lighten(wall, 0.1), wall], box=(0, 200, 0, 900)))
    fl = st.floor(-X, X, Yf, zf, zb, floor)
    planks = st.cv.mask()
    for i in range(-14, 15):
        a, b = st.P(i * 90, Yf, zf), st.P(i * 90, Yf, zb)
        planks.line([a, b], 1.5)
    planks.clip(fl)
    st.cv.fill(planks, with_alpha(darken(floor, 0.3), 120))
    base = st.cv.mask().poly([st.P(-X, Yf - 30, zb), st.P(X, Yf - 30, zb), st.P(X, Yf, zb), st.P(-X, Yf, zb)])
    st.cv.fill(base, darken(wall, 0.25))
    left, right = st.P(-X, 0, zb)[0], st.P(X, 0, zb)[0]
    top, bottom = st.P(0, Yc, zb)[1], st.P(0, Yf, zb)[1]
    for p in scene.get("props", []):
        prop(st, p, left, right, top, bottom)
    if scene.get("lamps", True):
        lamp = st.cv.mask()
        for x in (-200, 200):
            lamp.poly([st.P(x - 90, Yc + 2, 1.25), st.P(x + 90, Yc + 2, 1.25), st.P(x + 90, Yc + 2, 1.45), st.P(x - 90, Yc + 2, 1.45)])
        st.cv.shape(lamp, "#FFFDF2", LINE, 1)


def prop(st, p, left, right, top, bottom):
    cx = (left + right) / 2
    kind = p if isinstance(p, str) else p["kind"]
    opt = {} if isinstance(p, str) else p
    if kind == "window":
        st.window((cx - 150 + opt.get("dx", 0), top + 60, cx + 150 + opt.get("dx", 0), top + 300),
                  curtains=opt.get("curtains", "#F6C1D2"))
    elif kind == "window_left":
        st.window((left + 20, top + 60, left + 170, top + 300), curtains=opt.get("curtains"))
    elif kind == "windows":
        st.window((left + 20, top + 60, cx - 20, top + 320), panes=2)
        st.window((cx + 20, top + 60, right - 20, top + 320), panes=2)
    elif kind == "bookshelf":
        bookshelf(st, right - 150, top + 90, right - 10, bottom - 6)
    elif kind == "bookshelves":
        for i in range(3):
            a = left + 10 + i * (right - left - 20) / 3
            bookshelf(st, a + 4, top + 40, a + (right - left - 20) / 3 - 4, bottom - 6, opt.get("wood", "#B98B67"))
    elif kind == "blackboard":
        board(st, left + 40, top + 70, right - 40, top + 260)
    elif kind == "whiteboard":
        board(st, left + 30, top + 90, left + 190, top + 230, "#FFFFFF", "#C9C3CC")
    elif kind == "table":
        table(st, cx - 170, bottom + 170, cx + 170, 40)
    elif kind == "sofa":
        sofa(st, left + 20, bottom - 110, left + 200, bottom + 10, opt.get("color", "#F6A5C0"))
    elif kind == "desks":
        desks(st)
    elif kind == "bed":
        bed(st, cx - 60, bottom - 60, right + 40, bottom + 140)
    elif kind == "curtain_rail":
        c = st.cv.mask()
        for i in range(6):
            c.rect(left + 10 + i * 34, top + 20, left + 38 + i * 34, bottom + 60, 10)
        st.cv.shape(c, "#E6F2EE", LINE, 1)
    elif kind == "piano":
        piano(st, left + 10, bottom - 170, cx + 40, bottom + 60)
    elif kind == "counter":
        counter(st, bottom + 120, opt.get("color", "#C9A27C"))
    elif kind == "back_counter":
        # Along the foot of the back wall, behind whoever works there.
        color = opt.get("color", "#C9A27C")
        rect(st, left + 30, bottom - 78, right - 30, bottom - 64, "#F6F0E0")
        rect(st, left + 36, bottom - 64, right - 36, bottom, color)
        m = st.cv.mask()
        for x in range(int(left + 90), int(right - 60), 90):
            m.rect(x, bottom - 56, x + 3, bottom - 6)
        st.cv.fill(m, with_alpha(darken(color, 0.3), 160))
    elif kind == "shelves":
        for i in range(2):
            a = top + 80 + i * 140
            rect(st, left + 10, a + 90, right - 10, a + 100, "#B98B67")
            r = st.rng
            m = st.cv.mask()
            for x in range(int(left + 20), int(right - 30), 34):
                m.rect(x, a + 40 + r.uniform(0, 20), x + 24, a + 90, 4)
            st.cv.shape(m, opt.get("color", "#F6C1D2"), LINE, 1)
    elif kind == "noren":
        cloth = st.cv.mask()
        for i in range(4):
            cloth.rect(cx - 160 + i * 80, top + 10, cx - 86 + i * 80, top + 120, 4)
        st.cv.shape(cloth, opt.get("color", "#3F4A6B"), LINE, 1.5)
    elif kind == "arcades":
        for i, col in enumerate(("#F6A5C0", "#A8D4F2", "#BBA8E6", "#98DCC4")):
            arcade(st, 110 + i * 140, bottom + 30 - (i % 2) * 20, col)
    elif kind == "lockers":
        lockers(st, left + 10, top + 40, right - 10, bottom - 10)
    elif kind == "stage":
        rect(st, left - 40, bottom - 60, right + 40, bottom + 40, "#C9A27C")
        rect(st, left + 10, top + 20, right - 10, top + 90, "#E9799B", 6)
        for x in (left - 10, right - 70):
            rect(st, x, top, x + 80, bottom - 60, "#C9546E", 6)
    elif kind == "flowers":
        m = st.cv.mask()
        for i in range(7):
            m.ellipse(cx - 150 + i * 50, bottom - 30 + (i % 2) * 8, 20)
        st.cv.shape(m, "#F7C6D6", LINE, 1)
    elif kind == "plant":
        plant(st, right - 70, bottom - 40)
    elif kind == "clock":
        c = st.cv.mask().ellipse(cx, top + 40, 26)
        st.cv.shape(c, "#FFFFFF", LINE, 1.5)
        h = st.cv.mask().line([(cx, top + 40), (cx, top + 24)], 3).line([(cx, top + 40), (cx + 12, top + 44)], 3)
        st.cv.fill(h, LINE)
    elif kind == "name_plates":
        for i in range(5):
            rect(st, left + 30 + i * 60, top + 330, left + 80 + i * 60, top + 350, "#FFF6E6", 3, lw=1)
    elif kind == "posters":
        for i, col in enumerate(("#A8D4F2", "#F6A5C0")):
            rect(st, left + 30 + i * 110, top + 100, left + 120 + i * 110, top + 220, col, 4)
    elif kind == "stairs":
        # A stone staircase winding up the right-hand wall.
        steps = st.cv.mask()
        for i in range(9):
            y = bottom + 40 - i * 80
            x = right - 40 - i * 22
            steps.poly([(x, y), (x + 160, y - 18), (x + 160, y + 2), (x, y + 22)])
        st.cv.shape(steps, "#DCD6CC", LINE, 1.2)
        rail = st.cv.mask().line([(right - 40, bottom - 20), (right - 220, bottom - 660)], 6)
        st.cv.fill(rail, "#8C6A4E")
    elif kind == "photos":
        r = st.rng
        for i in range(5):
            x, y = cx - 60 + i * 62, top + 110 + (i % 2) * 40
            rect(st, x, y, x + 50, y + 64, "#FFFBF2", 2, lw=1)
            rect(st, x + 5, y + 5, x + 45, y + 44, r.choice(["#A8D4F2", "#F7C6D6", "#CFE8DD"]), 1, line=None)
    elif kind == "drip":
        rect(st, right - 60, top + 120, right - 52, bottom - 40, "#C9C3CC", line=None)
        bag = st.cv.mask().rect(right - 80, top + 120, right - 32, top + 190, 10)
        st.cv.shape(bag, with_alpha("#E6F2FA", 220), LINE, 1)
    else:
        raise PaintError(f"prop \"{kind}\" is not one the backgrounds can draw")


def train(st, scene):
    room(st, {"wall": "#E6EEF2", "floor": "#9EA9B8", "props": [], "lamps": True, **{k: v for k, v in scene.items() if k in ("time",)}})
    for x0 in (40, 340):
        st.window((x0, 280, x0 + 260, 520), frame="#C9D3DC", panes=1)
    seat = st.cv.mask().rect(-20, 780, W + 20, 880, 20)
    st.cv.shape(seat, "#7F9DC9", LINE, 1.5)
    back = st.cv.mask().rect(-20, 600, W + 20, 790, 20)
    st.cv.shape(back, "#8FB0D8", LINE, 1.5)
    rail = st.cv.mask().rect(-10, 230, W + 10, 240)
    for x in range(40, W, 90):
        rail.ellipse(x, 262, 12, 20).cut(st.cv.mask().ellipse(x, 262, 7, 14))
    st.cv.shape(rail, "#D8D2E0", LINE, 1)


def corridor(st, scene):
    wall = scene.get("wall", "#F4EBDD")
    floor = scene.get("floor", "#C9B8A0")
    st.vx, st.vy = 320, 520
    X, Yc, Yf, zf = 330, -520, 616, 6.0
    st.cv.fill(st.cv.mask().rect(0, 0, W, H), wall)
    st.quad([(-X, Yc, 1), (X, Yc, 1), (X, Yc, zf), (-X, Yc, zf)], lighten(wall, 0.2))
    outdoor = scene.get("outdoor", False)
    if outdoor:
        st.sky((0, 0, st.P(-X, 0, zf)[0] + 1, H))
        rail = st.cv.mask()
        for z in [1 + i * 0.25 for i in range(21)]:
            rail.poly([st.P(-X, Yf - 10, z), st.P(-X, Yf - 260, z), st.P(-X, Yf - 260, z + 0.05), st.P(-X, Yf - 10, z + 0.05)])
        rail.poly([st.P(-X, Yf - 270, 1), st.P(-X, Yf - 270, zf), st.P(-X, Yf - 250, zf), st.P(-X, Yf - 250, 1)])
        st.cv.shape(rail, "#DCE6EE", LINE, 1)
    else:
        st.wall_x(-X, Yc, Yf, 1, zf, darken(wall, 0.05))
    st.wall_x(X, Yc, Yf, 1, zf, darken(wall, 0.12))
    st.wall_z(-X, X, Yc, Yf, zf, darken(wall, 0.02))
    fl = st.floor(-X, X, Yf, 1, zf, Gradient([darken(floor, 0.05), lighten(floor, 0.15)], box=(0, 1136, 0, 600)))
    tiles = st.cv.mask()
    for z in [1 + i * 0.5 for i in range(11)]:
        tiles.line([st.P(-X, Yf, z), st.P(X, Yf, z)], 1.2)
    tiles.line([st.P(0, Yf, 1), st.P(0, Yf, zf)], 1.2)
    tiles.clip(fl)
    st.cv.fill(tiles, with_alpha(darken(floor, 0.3), 90))
    shine = st.cv.mask().poly([st.P(-120, Yf, 1), st.P(120, Yf, 1), st.P(40, Yf, zf), st.P(-40, Yf, zf)])
    st.cv.fill(shine.blurred(10), with_alpha("#FFFFFF", 50))
    if not outdoor:
        for z in (1.2, 2.0, 3.0, 4.3):
            if scene.get("left", "windows") == "windows":
                st.window_side = True
                glass = st.quad([(-X, -380, z), (-X, -380, z + 0.55), (-X, 60, z + 0.55), (-X, 60, z)],
                                Gradient(SKIES[st.time], box=(0, 0, 0, 700)))
                st.wall_x(-X, -380, 60, z + 0.26, z + 0.29, "#FFFFFF", line=None)
            elif scene["left"] == "lockers":
                st.wall_x(-X, -300, Yf, z, z + 0.7, "#A8C4DE")
                st.wall_x(-X, -60, -50, z, z + 0.7, darken("#A8C4DE", 0.25), line=None)
    for z in (1.5, 2.6, 3.9):
        door_col = scene.get("door", "#D9B48F")
        st.wall_x(X, -260, Yf, z, z + 0.45, door_col)
        st.wall_x(X, -230, -60, z + 0.08, z + 0.37, "#CFE6F5", lw=1)
    for z in (1.3, 2.2, 3.3, 4.6):
        st.quad([(-80, Yc + 2, z), (80, Yc + 2, z), (80, Yc + 2, z + 0.18), (-80, Yc + 2, z + 0.18)], "#FFFDF2", lw=1)
    if scene.get("exit_sign"):
        st.wall_z(-60, 60, Yc + 60, Yc + 120, zf, "#8CCB9A", lw=1)


def street(st, scene):
    st.vx, st.vy = 320, 600
    st.sky()
    far = scene.get("far", "#C9C3D8")
    lit = st.time in ("night", "evening", "rain")
    skyline(st, st.vy + 8, mix(far, SKIES[st.time][1], 0.3), lit)
    road = scene.get("road", "#B8B2C0")
    st.floor(-1400, 1400, 536, 1, 30, road, line=None)
    st.floor(-180, 180, 536, 1, 30, lighten(road, 0.08), line=None)
    walk = scene.get("walk", "#E6D8C8")
    st.floor(-1400, -380, 536, 1, 30, walk, line=None)
    st.floor(380, 1400, 536, 1, 30, walk, line=None)
    colours = scene.get("buildings", ["#F6E0D0", "#E8D8EE", "#DDEBF2", "#F2E6C8"])
    awnings = scene.get("awnings", [])
    for side in (-1, 1):
        z = 1.0
        i = 0 if side < 0 else 1
        while z < 14:
            length = 1.3 + st.rng.uniform(0, 1.2)
            top = -st.rng.uniform(300, 700)
            color = colours[i % len(colours)]
            aw = awnings[i % len(awnings)] if awnings else None
            building_face(st, side * 420, top, z, z + length, color, sign=lighten(color, 0.4) if aw else None,
                          awning=aw, lit=lit)
            z += length
            i += 1
    if scene.get("lanterns"):
        for y in (180, 330):
            lanterns(st, y)
    if scene.get("platform"):
        st.floor(-1400, 200, 380, 1, 30, "#D8D2C8", line=None)
        edge = st.floor(150, 200, 380, 1, 30, "#F4C95D", line=None)
        for x in (320, 520):
            st.floor(x, x + 20, 536, 1, 30, "#8E879A", line=None)
        for z in (1.5, 3, 5, 8):
            st.wall_x(-250, -700, 380, z, z + 0.15, "#C9C3CC")
        st.quad([(-1400, -700, 1), (200, -700, 1), (200, -700, 30), (-1400, -700, 30)], "#A9A3B5")
    if scene.get("shelter"):
        rect(st, 420, 560, 640, 580, "#A8C4DE")
        rect(st, 430, 580, 440, 980, "#8E879A")
        glass = st.cv.mask().rect(450, 600, 640, 900, 4)
        st.cv.shape(glass, with_alpha("#DDEBF2", 140), LINE, 1.2)
        rect(st, 470, 860, 640, 880, "#C9A27C")
        sign = st.cv.mask().ellipse(380, 700, 30)
        st.cv.shape(sign, "#E9799B", LINE, 1.5)
        rect(st, 376, 730, 384, 1000, "#8E879A")
    if lit:
        st.lights([(st.P(side * 360, -200, z)) for z in (1.3, 2.2, 3.5, 6) for side in (-1, 1)], "#FFD9A0", 50)


def openland(st, scene):
    st.vx, st.vy = 320, scene.get("horizon", 620)
    st.sky()
    land = scene.get("land", "river")
    hy = st.vy
    draw = LANDS.get(land)
    if draw is None:
        raise PaintError(f"land \"{land}\" is not one the backgrounds can draw")
    draw(st, scene, hy)


def _land_river(st, scene, hy):
    hills = st.cv.mask()
    for x, r in ((80, 160), (300, 120), (520, 180)):
        hills.ellipse(x, hy + 40, r, 90)
    st.cv.fill(hills, mix("#9FCFB0", SKIES[st.time][1], 0.45))
    bridge = st.cv.mask().rect(-10, hy - 30, W + 10, hy - 14)
    for x in range(10, W, 80):
        bridge.rect(x, hy - 14, x + 12, hy + 30)
    st.cv.fill(bridge, mix("#9C8FA8", SKIES[st.time][1], 0.3))
    water = st.cv.mask().rect(0, hy, W, hy + 150)
    st.cv.fill(water, Gradient([lighten(SKIES[st.time][1], 0.1), SKIES[st.time][0]], box=(0, hy, 0, hy + 150)))
    ripples = st.cv.mask()
    for _ in range(30):
        x, y = st.rng.uniform(0, W), st.rng.uniform(hy + 10, hy + 140)
        ripples.line([(x, y), (x + st.rng.uniform(20, 60), y)], 2)
    st.cv.fill(ripples, with_alpha("#FFFFFF", 120))
    bank = st.cv.mask().poly([(0, hy + 140), (W, hy + 120), (W, H), (0, H)])
    st.cv.fill(bank, Gradient(["#A8DDB0", "#7FC08E"], box=(0, hy + 120, 0, H)))
    path = st.cv.mask().poly([(0, hy + 300), (W, hy + 260), (W, hy + 330), (0, hy + 380)])
    st.cv.fill(path, "#E6D8B8")
    tufts = st.cv.mask()
    for _ in range(50):
        x, y = st.rng.uniform(0, W), st.rng.uniform(hy + 400, H)
        tufts.poly([(x, y), (x + 6, y - 18), (x + 12, y)])
    st.cv.fill(tufts, "#6FB07E")


def _land_sea(st, scene, hy):
    sea = st.cv.mask().rect(0, hy, W, hy + 240)
    st.cv.fill(sea, Gradient([SKIES[st.time][0], lighten("#6FB3D8", 0.2)], box=(0, hy, 0, hy + 240)))
    cape = st.cv.mask().smooth([(360, hy + 10), (470, hy - 60), (600, hy - 90), (700, hy - 80), (700, hy + 40)])
    st.cv.shape(cape, "#8CC79A", LINE, 1.2)
    lighthouse(st, 560, hy - 80)
    foam = st.cv.mask()
    for y in (hy + 200, hy + 240):
        pts = [(x, y + 10 * math.sin(x / 40)) for x in range(-10, W + 20, 20)]
        foam.line(pts, 5)
    st.cv.fill(foam, with_alpha("#FFFFFF", 200))
    sand = st.cv.mask().poly([(0, hy + 250), (W, hy + 230), (W, H), (0, H)])
    st.cv.fill(sand, Gradient(["#F7E6C4", "#EBCF9E"], box=(0, hy + 230, 0, H)))
    shells = st.cv.mask()
    for _ in range(8):
        shells.ellipse(st.rng.uniform(0, W), st.rng.uniform(hy + 330, H - 40), 6, 4)
    st.cv.fill(shells, "#FFD3DF")


def _land_boat(st, scene, hy):
    boat_deck(st, hy)


def _land_rooftop(st, scene, hy):
    skyline(st, hy + 40, mix("#9C8FB8", SKIES[st.time][1], 0.35), st.time == "night" or st.time == "evening")
    floor = st.cv.mask().rect(0, hy + 40, W, H)
    st.cv.fill(floor, Gradient(["#C9C3CC", "#A9A3B5"], box=(0, hy, 0, H)))
    tiles = st.cv.mask()
    for y in range(int(hy + 60), H, 60):
        tiles.line([(0, y), (W, y)], 1.5)
    for i in range(-8, 9):
        tiles.line([(320 + i * 30, hy + 40), (320 + i * 140, H)], 1.5)
    st.cv.fill(tiles, with_alpha(darken("#A9A3B5", 0.3), 110))
    fence(st, hy + 70, "#E6EEF2", 200)
    water_tank = st.cv.mask().rect(470, hy - 120, 600, hy + 40, 12)
    st.cv.shape(water_tank, "#DCE6EE", LINE, 1.5)


def _land_track(st, scene, hy):
    stands = st.cv.mask().rect(0, hy - 140, W, hy + 30)
    st.cv.fill(stands, "#C9C3D8")
    rows = st.cv.mask()
    for y in range(int(hy - 130), int(hy + 20), 24):
        rows.rect(0, y, W, y + 8)
    st.cv.fill(rows, "#B0A7C4")
    if scene.get("crowd"):
        c = st.cv.mask()
        for _ in range(200):
            c.ellipse(st.rng.uniform(0, W), st.rng.uniform(hy - 130, hy + 10), 5)
        st.cv.fill(c, with_alpha("#F6A5C0", 200))
        flags = st.cv.mask()
        for x in range(20, W, 90):
            flags.poly([(x, hy - 170), (x + 40, hy - 160), (x, hy - 150)])
        st.cv.fill(flags, "#F4C95D")
    field = st.cv.mask().rect(0, hy + 30, W, H)
    st.cv.fill(field, "#E88C6C")
    lanes = st.cv.mask()
    for i in range(-5, 6):
        lanes.line([(320 + i * 40, hy + 30), (320 + i * 200, H)], 3)
    lanes.line([(0, hy + 420), (W, hy + 420)], 5)
    st.cv.fill(lanes, with_alpha("#FFFFFF", 220))
    grass = st.cv.mask().poly([(0, hy + 30), (120, hy + 30), (0, hy + 140)])
    st.cv.fill(grass, "#8CCB9A")


def _land_schoolyard(st, scene, hy):
    school(st, hy)
    ground = st.cv.mask().rect(0, hy + 40, W, H)
    st.cv.fill(ground, Gradient(["#E6D2B0", "#D8BE96"], box=(0, hy, 0, H)))
    for x, s in ((60, 1.1), (590, 1.2)):
        tree(st, x, hy + 120, s)


def _land_gate(st, scene, hy):
    school(st, hy - 40)
    road = st.cv.mask().poly([(250, hy + 20), (390, hy + 20), (W + 100, H), (-100, H)])
    st.cv.fill(road, Gradient(["#D8D2C8", "#C4BCB0"], box=(0, hy, 0, H)))
    ground = st.cv.mask().rect(0, hy + 20, W, H).cut(road)
    st.cv.fill(ground, "#A8DDB0")
    for x in (150, 490):
        rect(st, x - 34, hy - 200, x + 34, hy + 200, "#D8D2C8", 4)
        rect(st, x - 40, hy - 220, x + 40, hy - 196, "#C4BCB0", 4)
    plate = st.cv.mask().rect(100, hy - 120, 130, hy + 60, 2)
    st.cv.shape(plate, "#F6F0E0", LINE, 1)
    for x, s in ((30, 1.3), (620, 1.4)):
        tree(st, x, hy + 300, s, blossom=scene.get("blossom", True))


def _land_archery(st, scene, hy):
    # Seen from the shooting hall: the eaves above, the lawn, the targets under their roof.
    lawn = st.cv.mask().rect(0, hy - 40, W, hy + 260)
    st.cv.fill(lawn, Gradient(["#9FD3A6", "#7FC08E"], box=(0, hy - 40, 0, hy + 260)))
    mound = st.cv.mask().rect(-10, hy - 260, W + 10, hy - 40)
    st.cv.shape(mound, "#C9A27C", LINE, 1.5)
    sand = st.cv.mask().rect(20, hy - 200, W - 20, hy - 40)
    st.cv.fill(sand, "#E6D2B0")
    roof = st.cv.mask().poly([(-20, hy - 260), (W + 20, hy - 260), (W - 20, hy - 320), (20, hy - 320)])
    st.cv.shape(roof, "#8C6A4E", LINE, 1.5)
    for x in (110, 230, 350, 470):
        for r, col in ((40, LINE), (38, "#FFFFFF"), (30, "#3B3548"), (22, "#FFFFFF"), (12, "#3B3548"), (5, "#FFFFFF")):
            st.cv.fill(st.cv.mask().ellipse(x + 30, hy - 110, r), col)
    floor = st.cv.mask().rect(0, hy + 260, W, H)
    st.cv.fill(floor, Gradient(["#E0C29A", "#C9A27C"], box=(0, hy + 260, 0, H)))
    boards = st.cv.mask()
    for i in range(-6, 7):
        boards.line([(320 + i * 60, hy + 260), (320 + i * 180, H)], 1.5)
    boards.line([(0, hy + 262), (W, hy + 262)], 3)
    st.cv.fill(boards, with_alpha(darken("#C9A27C", 0.35), 140))
    eaves = st.cv.mask().rect(-10, 0, W + 10, 150)
    st.cv.shape(eaves, "#7A5A44", LINE, 1.5)
    beams = st.cv.mask()
    for x in range(0, W, 80):
        beams.rect(x, 0, x + 10, 150)
    st.cv.fill(beams, with_alpha("#5E4536", 200))
    for x in (-10, W - 40):
        rect(st, x, 140, x + 50, hy + 270, "#8C6A4E")


def _land_backyard(st, scene, hy):
    wood = st.cv.mask().rect(-10, hy - 420, W + 10, hy + 60)
    st.cv.shape(wood, "#C9A27C", LINE, 1.5)
    boards = st.cv.mask()
    for x in range(0, W, 46):
        boards.rect(x, hy - 420, x + 3, hy + 60)
    st.cv.fill(boards, with_alpha("#8C6A4E", 150))
    for x in (120, 420):
        st.window((x, hy - 360, x + 150, hy - 180), frame="#E6D8C8", panes=2)
    ground = st.cv.mask().rect(0, hy + 60, W, H)
    st.cv.fill(ground, Gradient(["#B8D8A8", "#90BE84"], box=(0, hy, 0, H)))
    bushes = st.cv.mask()
    for x in range(-20, W + 40, 70):
        bushes.ellipse(x, hy + 80, 55, 40)
    st.cv.shape(bushes, "#7FC08E", LINE, 1.2)
    box = st.cv.mask().rect(420, hy + 180, 540, hy + 260, 6)
    st.cv.shape(box, "#D9B48F", LINE, 1.5)


# The open-air backgrounds by "land"; a land not here is refused.
LANDS = {
    "river": _land_river,
    "sea": _land_sea,
    "boat": _land_boat,
    "rooftop": _land_rooftop,
    "track": _land_track,
    "schoolyard": _land_schoolyard,
    "gate": _land_gate,
    "archery": _land_archery,
    "backyard": _land_backyard,
}


def boat_deck(st, hy):
    """Out at sea on a fishing boat: the far cape, then the boat's side, its cabin and mast, and
    the deck the crew and the customers stand on, reaching the bottom of the picture."""
    sea = st.cv.mask().rect(0, hy, W, hy + 200)
    st.cv.fill(sea, Gradient([SKIES[st.time][0], "#5FA4CF"], box=(0, hy, 0, hy + 200)))
    cape = st.cv.mask().smooth([(420, hy + 6), (500, hy - 30), (600, hy - 46), (700, hy - 40), (700, hy + 8)])
    st.cv.shape(cape, "#8CC79A", LINE, 1.2)
    waves = st.cv.mask()
    for y in (hy + 40, hy + 80):
        waves.line([(x, y + 6 * math.sin(x / 30)) for x in range(-10, W + 20, 20)], 3)
    st.cv.fill(waves, with_alpha("#FFFFFF", 150))
    deck_top = hy + 145
    # The deck, its planks running to the bow.
    deck = st.cv.mask().rect(0, deck_top, W, H)
    st.cv.fill(deck, Gradient(["#D9B48F", "#C49A72"], box=(0, deck_top, 0, H)))
    planks = st.cv.mask()
    for i in range(-8, 9):
        planks.line([(320 + i * 40, deck_top), (320 + i * 150, H)], 1.5)
    planks.clip(deck)
    st.cv.fill(planks, with_alpha("#8C6A4E", 130))
    # The boat's side at the back of the deck, white rail on a blue hull, rising to the bow.
    hull = st.cv.mask().poly([(-10, deck_top - 36), (470, deck_top - 36), (650, deck_top - 90), (650, deck_top + 6),
                              (-10, deck_top + 6)])
    st.cv.shape(hull, "#5E86C2", LINE, 1.5)
    rail = st.cv.mask().poly([(-10, deck_top - 46), (470, deck_top - 46), (650, deck_top - 100),
                              (650, deck_top - 88), (470, deck_top - 34), (-10, deck_top - 34)])
    st.cv.shape(rail, "#FFFFFF", LINE, 1.2)
    stripe = st.cv.mask().rect(-10, deck_top - 16, W + 10, deck_top - 8)
    stripe.clip(hull)
    st.cv.fill(stripe, "#E9799B")
    # The cabin on the left with its round window, the mast and its flag on the right.
    rect(st, -12, deck_top - 230, 150, deck_top + 4, "#F6F3EA")
    rect(st, -20, deck_top - 250, 164, deck_top - 222, "#5E86C2", 6)
    win = st.cv.mask().ellipse(75, deck_top - 195, 26)
    st.cv.shape(win, "#BFE3F8", LINE, 3)
    rect(st, 596, deck_top - 430, 606, deck_top - 40, "#B98B67")
    flag = st.cv.mask().poly([(606, deck_top - 430), (660, deck_top - 410), (606, deck_top - 390)])
    st.cv.shape(flag, "#E9799B", LINE, 1.2)
    rig = st.cv.mask().line([(601, deck_top - 430), (470, deck_top - 40)], 1.5).line([(601, deck_top - 430), (150, deck_top - 250)], 1.5)
    st.cv.fill(rig, with_alpha("#6B4F63", 160))
    # On deck, by the cabin and at the bow where no one walks: fish crates and a coil of rope.
    for x, y in ((0, deck_top + 20), (8, deck_top + 70), (560, deck_top + 40)):
        rect(st, x, y, x + 90, y + 56, "#A8C4DE", 6)
        ice = st.cv.mask().rect(x + 8, y + 6, x + 82, y + 18, 4)
        st.cv.fill(ice, "#FFFFFF")
    rope = st.cv.mask().ellipse(590, H - 120, 44, 18).cut(st.cv.mask().ellipse(590, H - 120, 24, 9))
    st.cv.shape(rope, "#E6D2A0", LINE, 1.2)


def school(st, y):
    body = st.cv.mask().rect(40, y - 300, 600, y + 40)
    st.cv.shape(body, "#F6F0E6", LINE, 1.5)
    tower = st.cv.mask().rect(260, y - 400, 380, y - 290)
    st.cv.shape(tower, "#F6F0E6", LINE, 1.5)
    clock = st.cv.mask().ellipse(320, y - 350, 30)
    st.cv.shape(clock, "#FFFFFF", LINE, 1.5)
    wins = st.cv.mask()
    for row in range(3):
        for col in range(9):
            wins.rect(60 + col * 60, y - 280 + row * 100, 100 + col * 60, y - 220 + row * 100, 3)
    lit = st.time in ("night",)
    st.cv.fill(wins, "#FFE9A8" if lit else "#BFDDF2")


KINDS = {"room": room, "corridor": corridor, "street": street, "open": openland, "train": train}


def draw_place(key, seed_extra=""):
    scene = scenes().get(key)
    if scene is None:
        raise PaintError(f"no place \"{key}\" in scenes.json (add an entry: kind, time, props)")
    kind = scene.get("kind")
    if kind not in KINDS:
        raise PaintError(f"place \"{key}\": kind \"{kind}\", expected one of {', '.join(KINDS)}")
    st = Stage(scene, key + seed_extra)
    KINDS[kind](st, scene)
    st.tint()
    if st.time in ("night", "evening") and scene.get("glow"):
        st.lights([tuple(p) for p in scene["glow"]], "#FFD9A0", 90)
    if scene.get("rain") or st.time == "rain":
        st.rain()
    return st


def background(key):
    # A place may be drawn taller than the screen ("height"): the job screens hang their
    # background from the top, and a tall phone shows more of its floor.
    global H
    saved = H
    H = scenes().get(key, {}).get("height", saved)
    try:
        st = draw_place(key)
        img = soften(st.cv.result(), 1.1)
        return add_grain(img, key, 2)
    finally:
        H = saved


# ---- stills: the ending pictures and the moments of a date shown in place of the background ------
def still(cid, which):
    scene = stills().get(f"{cid}_{which}")
    if scene is None:
        raise PaintError(f"no still \"{cid}_{which}\" in scenes.json \"_stills\"")
    # A bad ending keeps its cool dusk; every other still is a warm keepsake.
    warm = scene.get("tone", "cool" if which == "bad" else "warm") == "warm"
    st = draw_place(scene["place"], "still")
    img = soften(st.cv.result(), 2.0)
    cv = Canvas(W, H, ss=1)
    cv.paste(img, 0, 0)
    for item in scene.get("props", []):
        if item.get("behind"):
            still_prop(cv, item, cid)
    if scene.get("figure"):
        fig = figure.composed(cid, scene.get("outfit", "uniform"), scene.get("expr", "smile"),
                              size=(640, 1000), head=(320, 330), u=118)
        cv.paste(fig, scene.get("dx", 0), H - 1000)
    for item in scene.get("props", []):
        if not item.get("behind"):
            still_prop(cv, item, cid)
    # A soft vignette and a sparkle border mark the picture as a keepsake.
    vig = cv.mask().rect(0, 0, W, H).cut(cv.mask().ellipse(W / 2, H / 2, W * 0.62, H * 0.56).blurred(60))
    tone = "#FFE3EE" if warm else "#3A3F66"
    cv.fill(vig, with_alpha(tone, 110 if warm else 170))
    if scene.get("sparkle", which == "good"):
        sp = cv.mask()
        r = random.Random(f"still{cid}")
        for _ in range(26):
            sp.star(r.uniform(0, W), r.uniform(0, H), r.uniform(6, 16), r.uniform(2, 5), rot=r.uniform(0, 90))
        cv.fill(sp, with_alpha("#FFFFFF", 200))
    return add_grain(cv.result(), f"still{cid}{which}", 2)


def still_prop(cv, item, cid):
    kind = item["kind"]
    x, y = item.get("x", 320), item.get("y", 800)
    draw = STILL_PROPS.get(kind)
    if draw is None:
        raise PaintError(f"still prop \"{kind}\" is not one the stills can draw")
    draw(cv, item, cid, x, y)


def _still_hand(cv, item, cid, x, y):
    m = cv.mask().smooth([(x - 120, y + 200), (x - 40, y - 10), (x + 40, y - 40), (x + 90, y - 20),
                          (x + 60, y + 30), (x - 20, y + 60), (x - 20, y + 240)])
    cv.shape(m, figure.member(cid)["skin"], figure.LINE, 3)
    sleeve = cv.mask().rect(x - 160, y + 160, x + 10, y + 400, 30)
    cv.shape(sleeve, item.get("color", "#F08A5D"), figure.LINE, 3)


def _still_card(cv, item, cid, x, y):
    m = cv.mask().rect(x - 170, y - 120, x + 170, y + 120, 10)
    cv.shadow(m, (40, 30, 60, 120), dy=8, blur=10)
    cv.shape(m, item.get("color", "#FFF6E6"), figure.LINE, 3)
    lines = cv.mask()
    for k in range(4):
        lines.line([(x - 130, y - 60 + k * 36), (x + (40 if k == 3 else 130), y - 60 + k * 36)], 3)
    cv.fill(lines, with_alpha(figure.LINE, 120))
    if item.get("stamp"):
        st = cv.mask().rect(x + 90, y - 100, x + 150, y - 40, 4)
        cv.shape(st, "#A8D4F2", figure.LINE, 2)


def _still_book(cv, item, cid, x, y):
    for side in (-1, 1):
        m = cv.mask().poly([(x, y - 130), (x + side * 230, y - 150), (x + side * 230, y + 150), (x, y + 170)])
        cv.shape(m, "#FFFBF2", figure.LINE, 3)
        lines = cv.mask()
        for k in range(6):
            lines.line([(x + side * 30, y - 90 + k * 40), (x + side * 200, y - 100 + k * 40)], 2.5)
        cv.fill(lines, with_alpha(figure.LINE, 90))
    heart = cv.mask().heart(x + 115, y + 90, 40)
    cv.fill(heart, with_alpha(ui.ROSE, 200))


def _still_rose(cv, item, cid, x, y):
    stem = cv.mask().line([(x, y), (x + 10, y + 260)], 8)
    cv.fill(stem, "#7FC08E")
    for r, k in ((70, 0.0), (52, 0.15), (34, 0.3)):
        petals = cv.mask().ellipse(x, y, r, r * 0.85)
        cv.shape(petals, lighten("#E9799B", k), figure.LINE, 2.5)


def _still_cat(cv, item, cid, x, y):
    body = cv.mask().ellipse(x, y + 40, 90, 60)
    cv.shape(body, "#FFFFFF", figure.LINE, 3)
    head = cv.mask().ellipse(x - 70, y - 20, 50, 44)
    head.poly([(x - 110, y - 40), (x - 104, y - 90), (x - 80, y - 56)]).poly([(x - 60, y - 56), (x - 36, y - 90), (x - 30, y - 40)])
    cv.shape(head, "#FFFFFF", figure.LINE, 3)
    eyes = cv.mask().ellipse(x - 88, y - 20, 5, 7).ellipse(x - 52, y - 20, 5, 7)
    cv.fill(eyes, figure.LINE)
    patch = cv.mask().ellipse(x + 30, y + 20, 40, 30).clip(body)
    cv.fill(patch, "#9C8F8A")


def _still_score(cv, item, cid, x, y):
    m = cv.mask().rect(x - 150, y - 200, x + 150, y + 200, 6)
    cv.shape(m, "#FFFBF2", figure.LINE, 3)
    staves = cv.mask()
    for s in range(4):
        for k in range(5):
            staves.line([(x - 120, y - 150 + s * 90 + k * 10), (x + 120, y - 150 + s * 90 + k * 10)], 1.5)
    notes = cv.mask()
    r = random.Random("score")
    for s in range(4):
        for k in range(6):
            notes.ellipse(x - 100 + k * 40, y - 140 + s * 90 + r.randint(0, 4) * 8, 7, 5)
    cv.fill(staves, with_alpha(figure.LINE, 140))
    cv.fill(notes, figure.LINE)


def _still_door_light(cv, item, cid, x, y):
    beam = cv.mask().poly([(x - 120, 200), (x + 120, 200), (x + 320, H), (x - 320, H)])
    cv.fill(beam.blurred(20), with_alpha("#FFF6D8", 90))


def _still_snow(cv, item, cid, x, y):
    m = cv.mask()
    r = random.Random(f"snow{cid}")
    for _ in range(160):
        m.ellipse(r.uniform(0, W), r.uniform(0, H), r.uniform(2, 6))
    cv.fill(m, with_alpha("#FFFFFF", 220))


def _still_petals(cv, item, cid, x, y):
    m = cv.mask()
    r = random.Random(f"petals{cid}")
    for _ in range(60):
        px, py = r.uniform(0, W), r.uniform(0, H)
        m.ellipse(px, py, r.uniform(5, 9), r.uniform(3, 5))
    cv.fill(m, with_alpha("#F7C6D6", 230))


def _still_figures(cv, item, cid, x, y):
    for k, (fx, col) in enumerate(((150, "#F08A5D"), (320, "#F08A5D"), (490, "#F08A5D"))):
        looks = figure.neutral_looks(["#5E4B43", "#3E3A44", "#C98B6B"][k], ["messy", "spiky", "fluffy"][k])
        p = figure.chibi(0, {"top": col, "bottom": "#56607A"}, "smile", size=(200, 300), looks=looks)
        cv.paste(p, fx - 100, y)
    hero = figure.chibi(cid, {"top": "#F08A5D", "bottom": "#56607A"}, "smile", size=(220, 320))
    cv.paste(hero, 320 - 110, y - 260)


def _still_umbrella(cv, item, cid, x, y):
    canopy = cv.mask().smooth([(x - 300, y + 90), (x - 240, y - 40), (x - 100, y - 110), (x, y - 122),
                              (x + 100, y - 110), (x + 240, y - 40), (x + 300, y + 90)])
    cv.shape(canopy, item.get("color", "#3B3548"), figure.LINE, 3)
    ribs = cv.mask()
    for k in (-2, -1, 0, 1, 2):
        ribs.line([(x, y - 118), (x + k * 140, y + 80)], 2)
    cv.fill(ribs, with_alpha("#FFFFFF", 60))
    shaft = cv.mask().line([(x, y - 130), (x, y + 520)], 7)
    cv.fill(shaft, "#5E5468")


def _still_cake(cv, item, cid, x, y):
    body = cv.mask().rect(x - 150, y, x + 150, y + 120, 18)
    cv.shape(body, "#FFF6EE", figure.LINE, 3)
    cream = cv.mask().rect(x - 150, y, x + 150, y + 34, 16)
    cv.shape(cream, "#F7C6D6", figure.LINE, 2)
    berries = cv.mask()
    for k in range(6):
        berries.ellipse(x - 120 + k * 48, y + 4, 12)
    cv.shape(berries, "#E9566F", figure.LINE, 1.5)
    flames = cv.mask()
    for k in range(9):
        cx = x - 128 + k * 32
        rect_m = cv.mask().rect(cx - 4, y - 60, cx + 4, y)
        cv.shape(rect_m, "#A8D4F2", figure.LINE, 1)
        flames.ellipse(cx, y - 72, 7, 12)
    warmth = cv.mask().ellipse(x, y - 40, 260, 200)
    cv.fill(warmth.blurred(60), with_alpha("#FFC97A", 90))
    cv.glow(flames, with_alpha("#FFD27A", 200), 16)
    cv.fill(flames, "#FFE9A8")


def _still_meteor(cv, item, cid, x, y):
    tail = cv.mask().line([(x, y), (x - 380, y + 190)], 5)
    cv.glow(tail, with_alpha("#FFF4C8", 160), 12)
    cv.fill(tail, with_alpha("#FFFBEA", 230))
    head = cv.mask().star(x, y, 16, 6)
    cv.glow(head, with_alpha("#FFF4C8", 220), 14)
    cv.fill(head, "#FFFFFF")


def _still_shade(cv, item, cid, x, y):
    cv.fill(cv.mask().rect(0, 0, W, H), with_alpha(item.get("color", "#1E1A3A"), item.get("alpha", 120)))


def _still_overlay(cv, item, cid, x, y):
    import props  # props draws with this module, so it is imported only once both are loaded
    cv.paste(props.effect_overlay(item["name"]), item.get("dx", 0), item.get("dy", 0))


def _still_runner(cv, item, cid, x, y):
    p = figure.chibi(cid, {"top": "#9ED9C5", "bottom": "#7C8BB0"}, "smile", size=(160, 230))
    cv.paste(p, x - 80, y)


# The things a still may show, by "kind"; a kind not here is refused.
STILL_PROPS = {
    "hand": _still_hand,
    "card": _still_card,
    "book": _still_book,
    "rose": _still_rose,
    "cat": _still_cat,
    "score": _still_score,
    "door_light": _still_door_light,
    "snow": _still_snow,
    "petals": _still_petals,
    "figures": _still_figures,
    "umbrella": _still_umbrella,
    "cake": _still_cake,
    "meteor": _still_meteor,
    "shade": _still_shade,
    "overlay": _still_overlay,
    "runner": _still_runner,
}
