"""The members drawn as stylised anime figures from simple shapes.

Everything is measured in head units: (0, 0) is the middle of the face and one unit is half the
face's width, so the same code draws a story bust, a chat icon and a chibi customer. A figure is two
layers that line up exactly: the body (back hair, neck, clothes) and the face (ears, face, eyes, front
hair), so one body serves every expression.
"""

import json
import math
import os

from paint import Canvas, Gradient, PaintError, darken, lighten, mix, rgb, with_alpha

HERE = os.path.dirname(os.path.abspath(__file__))
LINE = "#4A3444"
SHIRT = "#FFFFFF"
EXPRESSIONS = ("normal", "smile", "shy", "angry", "sad", "surprised")

_members = None


def members():
    global _members
    if _members is None:
        with open(os.path.join(HERE, "members.json"), encoding="utf-8") as f:
            _members = {k: v for k, v in json.load(f).items() if not k.startswith("_")}
    return _members


def member(cid):
    m = members().get(str(cid))
    if m is None:
        raise PaintError(f"member {cid} has no looks in members.json (ids there: {', '.join(sorted(members()))})")
    return m


def mirror(pts):
    """Right-side points (x >= 0) and their mirror, as one closed outline."""
    return list(pts) + [(-x, y) for x, y in reversed(pts)]


class Figure:
    def __init__(self, cv, cx, cy, u, m, chibi=False):
        self.cv, self.cx, self.cy, self.u, self.m = cv, cx, cy, u, m
        self.chibi = chibi
        self.lw = max(1.0, u * (0.034 if chibi else 0.026))
        self.hair = rgb(m["hair"]["color"])
        self.skin = rgb(m["skin"])

    # Shapes in head units.
    def P(self, x, y):
        return (self.cx + x * self.u, self.cy + y * self.u)

    def pts(self, pts):
        return [self.P(x, y) for x, y in pts]

    def ell(self, mask, x, y, rx, ry=None, value=255):
        ry = rx if ry is None else ry
        return mask.ellipse(*self.P(x, y), rx * self.u, ry * self.u, value)

    def poly(self, mask, pts, value=255):
        return mask.poly(self.pts(pts), value)

    def smooth(self, mask, pts, value=255):
        return mask.smooth(self.pts(pts), value)

    def line(self, mask, pts, w, smooth=False, value=255):
        return mask.line(self.pts(pts), w * self.u, value, smooth)

    def rect(self, mask, x0, y0, x1, y1, r=0, value=255):
        a, b = self.P(x0, y0), self.P(x1, y1)
        return mask.rect(a[0], a[1], b[0], b[1], r * self.u, value)

    def new(self):
        return self.cv.mask()

    def shape(self, mask, paint, line=LINE, width=None):
        self.cv.shape(mask, paint, line, self.lw if width is None else width)

    # ---- hair ------------------------------------------------------------------------------
    def back_hair(self):
        st = self.m["hair"]["style"]
        mk = self.new()
        self.ell(mk, 0, -0.3, 1.17, 1.2)
        if st == "spiky":
            for a in (150, 125, 55, 30):
                r = math.radians(a)
                bx, by = 1.05 * math.cos(r), -0.2 + 1.0 * math.sin(r)
                self.poly(mk, [(bx * 0.8, by - 0.25), (bx * 1.35, by + 0.25), (bx * 0.7, by + 0.2)])
            self.smooth(mk, [(-1.05, 0.2), (-0.9, 0.85), (-0.4, 0.7), (0.4, 0.7), (0.9, 0.85), (1.05, 0.2)])
        elif st == "sleek":
            self.smooth(mk, [(-1.15, -0.4), (-1.12, 0.55), (-0.95, 0.85), (-0.5, 0.6), (0.5, 0.6), (0.95, 0.85), (1.12, 0.55), (1.15, -0.4)])
        elif st == "fluffy":
            for x in (-0.95, -0.55, 0.55, 0.95):
                self.ell(mk, x, 0.45, 0.35, 0.4)
        elif st == "messy":
            for x, y in ((-1.0, 0.5), (1.0, 0.45), (-0.6, 0.75), (0.6, 0.72)):
                self.poly(mk, [(x * 0.7, y - 0.5), (x * 1.15, y + 0.3), (x * 0.55, y + 0.05)])
        elif st == "long":
            self.smooth(mk, [(-1.18, -0.2), (-1.18, 0.8), (-0.95, 1.15), (0.0, 0.9), (0.95, 1.15), (1.18, 0.8), (1.18, -0.2)])
        self.shape(mk, darken(self.hair, 0.22))
        return mk

    def tail(self):
        """Member 5's low tail over his left shoulder, drawn in front of the clothes."""
        mk = self.new()
        self.smooth(mk, [(0.75, 1.0), (1.05, 1.25), (1.2, 2.1), (1.05, 3.0), (0.9, 2.3), (0.75, 1.5)])
        self.shape(mk, darken(self.hair, 0.1))
        band = self.new()
        self.ell(band, 0.9, 1.3, 0.16, 0.09)
        self.shape(band, "#D9A7B0")

    def front_hair(self):
        st = self.m["hair"]["style"]
        mk = self.new()
        cap = self.new()
        self.ell(cap, 0, -0.36, 1.15, 1.1)
        cut = self.new()
        self.rect(cut, -2, -0.5, 2, 3)
        cap.cut(cut)
        mk.add(cap)

        def tuft(x0, x1, tx, ty, bulge=0.1, base=-0.62):
            left = [(x0, base), ((x0 + tx) / 2 - bulge, (base + ty) / 2), (tx, ty)]
            right = [(tx, ty), ((x1 + tx) / 2 + bulge, (base + ty) / 2), (x1, base)]
            from paint import bezier
            p = bezier(*left, n=10) + bezier(*right, n=10)[1:]
            p.append((x1, base - 0.3))
            p.append((x0, base - 0.3))
            self.poly(mk, p)

        if st == "spiky":
            for t in [(-1.12, -0.6, -0.98, 0.15), (-0.8, -0.25, -0.5, -0.08), (-0.4, 0.15, -0.08, 0.0),
                      (0.05, 0.55, 0.35, -0.12), (0.4, 0.95, 0.78, 0.02), (0.75, 1.14, 1.02, 0.25)]:
                tuft(*t, bulge=0.05)
            for a, k in ((-165, 1.3), (-128, 1.42), (-92, 1.38), (-55, 1.45), (-22, 1.3)):
                r = math.radians(a)
                ox, oy = 1.12 * math.cos(r - 0.2), -0.36 + 1.08 * math.sin(r - 0.2)
                tx, ty = k * math.cos(r + 0.18), -0.36 + (k - 0.05) * math.sin(r + 0.18)
                nx, ny = 1.0 * math.cos(r + 0.36), -0.36 + 0.98 * math.sin(r + 0.36)
                self.poly(mk, [(ox * 0.9, oy * 0.9), (tx, ty), (nx, ny)])
            tuft(-1.18, -0.92, -1.1, 0.55, bulge=0.02, base=-0.3)
            tuft(0.92, 1.18, 1.1, 0.5, bulge=0.02, base=-0.3)
        elif st == "sleek":
            for t in [(-1.14, -0.55, -1.05, 0.35), (-0.75, 0.1, -0.05, 0.02), (-0.25, 0.6, 0.55, -0.05),
                      (0.3, 1.0, 0.95, 0.12), (0.7, 1.16, 1.12, 0.4)]:
                tuft(*t, bulge=0.14)
            tuft(-1.2, -0.9, -1.06, 0.95, bulge=0.04, base=-0.3)
            tuft(0.9, 1.2, 1.08, 0.9, bulge=0.04, base=-0.3)
        elif st == "fluffy":
            for t in [(-1.14, -0.7, -1.0, 0.1), (-0.85, -0.35, -0.6, -0.1), (-0.5, 0.0, -0.22, -0.05),
                      (-0.1, 0.4, 0.18, -0.12), (0.3, 0.75, 0.55, -0.05), (0.65, 1.14, 0.98, 0.12)]:
                tuft(*t, bulge=0.16)
            for x in (-1.0, 1.0):
                self.smooth(mk, [(x * 1.2, -0.3), (x * 1.22, 0.3), (x * 1.05, 0.62), (x * 0.92, 0.25), (x * 0.95, -0.3)])
        elif st == "messy":
            for t in [(-1.14, -0.65, -1.05, 0.12), (-0.8, -0.3, -0.62, -0.02), (-0.45, 0.05, -0.3, -0.18),
                      (-0.1, 0.35, 0.12, -0.02), (0.25, 0.7, 0.5, -0.14), (0.6, 1.14, 0.95, 0.08)]:
                tuft(*t, bulge=0.08)
            for a in (-150, -120, -60, -30):
                r = math.radians(a)
                ox, oy = 1.12 * math.cos(r), -0.36 + 1.08 * math.sin(r)
                tx, ty = 1.3 * math.cos(r - 0.1), -0.36 + 1.25 * math.sin(r - 0.1)
                nx, ny = 1.02 * math.cos(r - 0.28), -0.36 + 1.0 * math.sin(r - 0.28)
                self.poly(mk, [(ox * 0.9, oy * 0.9), (tx, ty), (nx, ny)])
            tuft(-1.18, -0.95, -1.12, 0.4, bulge=0.02, base=-0.3)
            tuft(0.95, 1.18, 1.12, 0.38, bulge=0.02, base=-0.3)
            self.line(mk, [(0.05, -1.38), (0.2, -1.75), (0.5, -1.72)], 0.09, smooth=True)
        elif st == "long":
            for t in [(-0.15, -0.75, -0.7, 0.1), (-0.5, -1.1, -1.0, 0.45), (0.15, 0.75, 0.7, 0.1),
                      (0.5, 1.1, 1.0, 0.45)]:
                tuft(min(t[0], t[1]), max(t[0], t[1]), t[2], t[3], bulge=0.1)
            tuft(-0.25, 0.25, 0.0, -0.25, bulge=0.05)
            tuft(-1.22, -0.92, -1.1, 0.95, bulge=0.03, base=-0.3)
            tuft(0.92, 1.22, 1.1, 0.9, bulge=0.03, base=-0.3)
        else:
            raise PaintError(f"hair style \"{st}\": expected spiky, sleek, fluffy, messy or long")
        return mk

    def paint_front_hair(self, mk):
        self.shape(mk, Gradient([lighten(self.hair, 0.08), self.hair, darken(self.hair, 0.12)],
                                box=self.box(-1.2, -1.5, 1.2, 0.6)))
        # The shine band of anime hair: a notched arc near the crown.
        band = self.new()
        pts_out, pts_in = [], []
        for i, a in enumerate(range(200, 341, 10)):
            r = math.radians(a)
            k = 0.06 if i % 2 else 0.0
            pts_out.append((0.92 * math.cos(r), -0.42 + 0.88 * math.sin(r)))
            pts_in.append(((0.8 - k) * math.cos(r), -0.42 + (0.74 - k) * math.sin(r)))
        self.poly(band, pts_out + list(reversed(pts_in)))
        band.clip(mk)
        self.cv.fill(band, with_alpha(lighten(self.hair, 0.55), 170))

    def box(self, x0, y0, x1, y1):
        a, b = self.P(x0, y0), self.P(x1, y1)
        return (a[0], a[1], b[0], b[1])

    # ---- face ------------------------------------------------------------------------------
    FACE = [(0.0, -1.12), (0.62, -1.0), (0.98, -0.55), (1.02, 0.0), (0.94, 0.42), (0.72, 0.78),
            (0.36, 1.0), (0.0, 1.09)]

    def face(self, expr, hair_mask):
        for x in (-1.0, 1.0):
            ear = self.new()
            self.ell(ear, x, 0.18, 0.15, 0.24)
            self.shape(ear, self.skin)
            inner = self.new()
            self.ell(inner, x * 1.02, 0.2, 0.06, 0.13)
            self.cv.fill(inner, darken(self.skin, 0.14))
        skin = self.new()
        self.smooth(skin, mirror(self.FACE))
        self.shape(skin, self.skin)
        # Shadow the front hair throws on the forehead.
        sh = hair_mask.copy().shift(0.02 * self.u, 0.09 * self.u)
        sh.clip(skin)
        self.cv.fill(sh, darken(self.skin, 0.12))
        self.blush(expr)
        for side in (-1, 1):
            self.eye(side, expr)
        self.nose()
        self.mouth(expr)
        if expr == "sad":
            tear = self.new()
            self.smooth(tear, [(0.62, 0.36), (0.67, 0.5), (0.62, 0.56), (0.57, 0.5)])
            self.cv.fill(tear, with_alpha("#A9DDF5", 220))
        return skin

    def blush(self, expr):
        strength = {"normal": 60, "smile": 90, "shy": 170, "angry": 40, "sad": 40, "surprised": 70}[expr]
        b = self.new()
        for x in (-0.56, 0.56):
            self.ell(b, x, 0.48, 0.22, 0.1)
        self.cv.fill(b.blurred(0.05 * self.u), with_alpha("#F28EA6", strength))
        if expr == "shy":
            lines = self.new()
            for x in (-0.56, 0.56):
                for k in (-0.1, 0.0, 0.1):
                    self.line(lines, [(x + k + 0.04, 0.43), (x + k - 0.04, 0.53)], 0.022)
            self.cv.fill(lines, with_alpha("#E4677F", 200))

    EYES = {
        # half width, half height, lift of the outer corner, upper lid lowered by
        "bright": (0.25, 0.27, 0.03, 0.0),
        "sharp": (0.27, 0.2, 0.08, 0.05),
        "gentle": (0.25, 0.25, -0.04, 0.0),
        "round": (0.26, 0.3, 0.0, 0.0),
        "calm": (0.26, 0.23, 0.02, 0.08),
    }

    def eye(self, side, expr):
        shape = self.m["eyes"]["shape"]
        if shape not in self.EYES:
            raise PaintError(f"eye shape \"{shape}\": expected one of {', '.join(self.EYES)}")
        w, h, lift, lid = self.EYES[shape]
        if self.chibi:
            w, h = w * 1.15, h * 1.25
        if expr == "surprised":
            h, lid = h * 1.12, lid * 0.3
        ex, ey = side * 0.43, 0.1
        brow_tilt = {"normal": 0.0, "smile": -0.03, "shy": 0.07, "angry": -0.13, "sad": 0.11, "surprised": 0.03}[expr]
        brow_lift = {"normal": 0.0, "smile": 0.03, "shy": 0.05, "angry": -0.04, "sad": 0.03, "surprised": 0.12}[expr]
        hair_col = darken(self.hair, 0.45)
        lash_col = "#3A2634"

        def X(x):
            return ex + side * x

        # Brows are drawn later (over the hair); remember them.
        self._brows = getattr(self, "_brows", [])
        by = ey - h - 0.2 - brow_lift
        self._brows.append([(X(-w * 0.85), by + brow_tilt), (X(0), by - 0.06 + brow_tilt * 0.3),
                            (X(w * 1.05), by + 0.02 - brow_tilt * 0.4)])

        closed = (expr == "smile" and self.m.get("smileClosed"))
        if closed:
            arc = self.new()
            self.line(arc, [(X(-w * 0.9), ey + 0.05), (X(0), ey - h * 0.6), (X(w * 0.95), ey + 0.02 - lift)],
                      0.065, smooth=True)
            self.cv.fill(arc, lash_col)
            return
        openness = {"normal": 1.0, "smile": 0.82, "shy": 0.92, "angry": 0.72, "sad": 0.7, "surprised": 1.0}[expr]
        lid_drop = lid + (1 - openness) * h * 1.3
        top = [(X(-w), ey + 0.02), (X(-w * 0.5), ey - h * 0.92), (X(w * 0.35), ey - h), (X(w), ey - h * 0.3 - lift)]
        bottom = [(X(w * 0.92), ey + h * 0.45 - lift * 0.5), (X(0.05), ey + h), (X(-w * 0.75), ey + h * 0.6)]
        if expr == "smile":
            bottom = [(X(w * 0.92), ey + h * 0.3 - lift * 0.5), (X(0.05), ey + h * 0.62), (X(-w * 0.75), ey + h * 0.4)]
        sclera = self.new()
        self.smooth(sclera, top + bottom)
        # Lowering the lid cuts the top of the eye away along the lid's own curve.
        lidcut = self.new()
        lid_line = [(x, y + lid_drop) for x, y in top]
        self.poly(lidcut, [(lid_line[0][0], ey - 1.0)] + lid_line + [(lid_line[-1][0], ey - 1.0)])
        sclera.cut(lidcut)
        self.cv.fill(sclera, "#FFFFFF")
        under = self.new()
        self.poly(under, [(x, y + 0.09) for x, y in lid_line] + [(lid_line[-1][0], ey - 1), (lid_line[0][0], ey - 1)])
        under.clip(sclera)
        self.cv.fill(under, "#DCE2F2")

        look = {"shy": -0.07 * side + 0.05, "sad": 0.0}.get(expr, 0.0)
        look_y = 0.05 if expr == "sad" else 0.03
        col = rgb(self.m["eyes"]["color"])
        iris = self.new()
        irx, iry = w * 0.66, h * 0.9
        if expr == "surprised":
            irx, iry = w * 0.52, h * 0.72
        self.ell(iris, ex + look, ey + look_y, irx, iry)
        iris.clip(sclera)
        self.cv.fill(iris, Gradient([darken(col, 0.55), col, lighten(col, 0.45)],
                                    box=self.box(ex - irx, ey + look_y - iry, ex + irx, ey + look_y + iry)))
        ring = self.new()
        self.ell(ring, ex + look, ey + look_y, irx, iry)
        inner = self.new()
        self.ell(inner, ex + look, ey + look_y, irx * 0.86, iry * 0.9)
        ring.cut(inner).clip(sclera)
        self.cv.fill(ring, darken(col, 0.5))
        pupil = self.new()
        self.ell(pupil, ex + look, ey + look_y + 0.02, irx * 0.42, iry * 0.48)
        pupil.clip(sclera)
        self.cv.fill(pupil, darken(col, 0.7))
        hl = self.new()
        self.ell(hl, ex + look - irx * 0.35, ey + look_y - iry * 0.35, irx * 0.3)
        self.ell(hl, ex + look + irx * 0.35, ey + look_y + iry * 0.45, irx * 0.14)
        hl.clip(sclera.grown(1))
        self.cv.fill(hl, "#FFFFFF")

        # Upper lashes: thick along the lid, thickest at the outer corner, with a flick.
        lash = self.new()
        curve = [(x, y - 0.01) for x, y in lid_line]
        from paint import catmull
        c = catmull(curve, closed=False, steps=8)
        n = len(c)
        upper = [(x, y - 0.015) for x, y in c]
        lower = [(x, y + 0.03 + 0.06 * (i / (n - 1)) ** 1.5) for i, (x, y) in enumerate(c)]
        self.poly(lash, upper + list(reversed(lower)))
        ox, oy = c[-1]
        self.poly(lash, [(ox - side * 0.08, oy - 0.02), (ox + side * 0.07, oy - 0.06), (ox - side * 0.02, oy + 0.07)])
        self.cv.fill(lash, lash_col)
        low = self.new()
        self.line(low, [bottom[0], (X(w * 0.4), ey + (h if expr != "smile" else h * 0.62) * 0.9)], 0.022, smooth=False)
        self.cv.fill(low, with_alpha(lash_col, 200))

        if self.m.get("glasses"):
            g = self.new()
            gx = ex
            self.rect(g, gx - 0.31, ey - 0.27, gx + 0.31, ey + 0.29, 0.14)
            hole = self.new()
            self.rect(hole, gx - 0.27, ey - 0.23, gx + 0.27, ey + 0.25, 0.11)
            g.cut(hole)
            if side == 1:
                self.line(g, [(-0.13, ey - 0.05), (0.13, ey - 0.05)], 0.04)
            self.line(g, [(ex + side * 0.31, ey - 0.06), (side * 0.98, ey - 0.1)], 0.04)
            glare = self.new()
            self.line(glare, [(gx + 0.05, ey - 0.18), (gx + 0.2, ey - 0.03)], 0.04)
            glare.clip(hole)
            self.cv.fill(glare, with_alpha("#FFFFFF", 150))
            self.cv.fill(g, "#7A5A6A")

    def brows(self):
        b = self.new()
        for pts in getattr(self, "_brows", []):
            self.line(b, pts, 0.058, smooth=True)
        self.cv.fill(b, darken(self.hair, 0.5))
        self._brows = []

    def nose(self):
        n = self.new()
        self.line(n, [(0.04, 0.4), (0.0, 0.47)], 0.025)
        self.cv.fill(n, darken(self.skin, 0.3))

    def mouth(self, expr):
        mk = self.new()
        col = "#B5485A"
        if expr == "normal":
            self.line(mk, [(-0.1, 0.7), (0.0, 0.73), (0.1, 0.7)], 0.028, smooth=True)
            self.cv.fill(mk, darken(self.skin, 0.55))
        elif expr == "smile":
            self.smooth(mk, [(-0.17, 0.66), (0.0, 0.685), (0.17, 0.66), (0.1, 0.79), (0.0, 0.82), (-0.1, 0.79)])
            self.shape(mk, col, width=self.lw * 0.8)
            t = self.new()
            self.ell(t, 0.0, 0.8, 0.09, 0.05)
            t.clip(mk)
            self.cv.fill(t, "#F291A3")
        elif expr == "shy":
            self.line(mk, [(-0.09, 0.72), (-0.03, 0.69), (0.03, 0.73), (0.09, 0.7)], 0.026, smooth=True)
            self.cv.fill(mk, darken(self.skin, 0.55))
        elif expr == "angry":
            self.smooth(mk, [(-0.17, 0.74), (0.0, 0.69), (0.17, 0.74), (0.11, 0.78), (-0.11, 0.78)])
            self.shape(mk, col, width=self.lw * 0.8)
            teeth = self.new()
            self.rect(teeth, -0.1, 0.66, 0.1, 0.7)
            teeth.clip(mk)
            self.cv.fill(teeth, "#FFFFFF")
        elif expr == "sad":
            self.line(mk, [(-0.09, 0.75), (0.0, 0.71), (0.09, 0.75)], 0.028, smooth=True)
            self.cv.fill(mk, darken(self.skin, 0.55))
        elif expr == "surprised":
            self.ell(mk, 0.0, 0.75, 0.075, 0.085)
            self.shape(mk, col, width=self.lw * 0.8)

    def head(self, expr):
        """The face layer: ears, face, eyes and the front hair."""
        hair = self.front_hair()
        self.face(expr, hair)
        self.paint_front_hair(hair)
        self.brows()

    # ---- body ------------------------------------------------------------------------------
    TORSO = [(0.42, 1.45), (1.35, 1.66), (1.88, 2.02), (2.04, 2.9), (2.1, 5.0), (2.12, 9.5)]

    def torso_mask(self):
        mk = self.new()
        self.smooth(mk, mirror(self.TORSO))
        return mk

    def vest_mask(self):
        mk = self.new()
        self.smooth(mk, mirror([(0.42, 1.45), (1.15, 1.68), (1.38, 2.6), (1.45, 4.2), (1.5, 6.0), (1.52, 9.5)]))
        return mk

    def opening(self, depth, open_, spread=0.7):
        """The front opening of a garment: a V to `depth`, then apart or closed below it."""
        mk = self.new()
        if open_:
            self.poly(mk, [(-0.45, 1.3), (0.45, 1.3), (0.2, depth), (spread, 9.5), (-spread, 9.5), (-0.2, depth)])
        else:
            self.poly(mk, [(-0.45, 1.3), (0.45, 1.3), (0.0, depth)])
        return mk

    def shade_right(self, mk, k=0.2, width=0.35):
        strip = mk.copy().cut(mk.copy().shift(-width * self.u, 0))
        self.cv.fill(strip, with_alpha((60, 40, 80), int(255 * k)))

    def seams(self, mk, color):
        s = self.new()
        for x in (-1, 1):
            self.line(s, [(x * 1.5, 2.05), (x * 1.56, 4.0), (x * 1.62, 9.0)], 0.03, smooth=True)
        s.clip(mk)
        self.cv.fill(s, darken(color, 0.35))

    def body(self, outfit):
        self.back_hair()
        neck = self.new()
        self.rect(neck, -0.3, 0.5, 0.3, 1.8)
        self.shape(neck, self.skin)
        ns = self.new()
        self.ell(ns, 0, 0.85, 0.75, 0.55)
        ns.clip(neck)
        self.cv.fill(ns, darken(self.skin, 0.15))
        torso = self.torso_mask()
        for g in outfit:
            self.garment(g, torso)
        if self.m["hair"]["style"] == "long":
            self.tail()

    def garment(self, g, torso):
        kind = g["kind"]
        draw = self._GARMENTS.get(kind)
        if draw is None:
            raise PaintError(f"garment kind \"{kind}\" is not one the figure can draw")
        draw(self, g, torso, kind, rgb(g.get("color", SHIRT)))

    def _garment_top(self, g, torso, kind, col):
        self.shape(torso, col)
        if kind == "pyjama":
            stripes = self.new()
            for x in range(-6, 7):
                self.rect(stripes, x * 0.42, 1.2, x * 0.42 + 0.14, 9.5)
            stripes.clip(torso)
            self.cv.fill(stripes, darken(col, 0.18))
        self.shade_right(torso)
        self.seams(torso, col)
        neck = self.new()
        if kind in ("shirt", "pyjama"):
            self.poly(neck, [(-0.42, 1.4), (0.42, 1.4), (0.0, 2.25)])
            neck.clip(torso)
            self.cv.fill(neck, self.skin)
            for x in (-1, 1):
                flap = self.new()
                self.poly(flap, [(x * 0.44, 1.36), (x * 0.02, 2.22), (x * 0.75, 1.95)])
                self.shape(flap, lighten(col, 0.3) if kind == "shirt" else col)
            if kind == "pyjama":
                btn = self.new()
                for y in (2.8, 3.7, 4.6):
                    self.ell(btn, 0.0, y, 0.07)
                self.shape(btn, "#FFFFFF", width=self.lw * 0.6)
        elif kind in ("tee", "hoodie"):
            self.smooth(neck, [(-0.45, 1.4), (0.45, 1.4), (0.3, 1.75), (0, 1.85), (-0.3, 1.75)])
            neck.clip(torso)
            self.shape(neck, self.skin)
            if kind == "hoodie":
                hood = self.new()
                self.smooth(hood, [(-1.2, 1.62), (-0.6, 1.35), (0.6, 1.35), (1.2, 1.62), (0.8, 2.05), (0.0, 2.2), (-0.8, 2.05)])
                inner = self.new()
                self.smooth(inner, [(-0.48, 1.42), (0.48, 1.42), (0.32, 1.78), (0, 1.9), (-0.32, 1.78)])
                hood.cut(inner)
                self.shape(hood, lighten(col, 0.1))
                strings = self.new()
                for x in (-0.25, 0.25):
                    self.line(strings, [(x, 1.95), (x * 1.2, 3.1)], 0.05)
                    self.ell(strings, x * 1.2, 3.15, 0.07)
                self.shape(strings, "#FFFFFF", width=self.lw * 0.6)
                pocket = self.new()
                self.rect(pocket, -0.95, 4.6, 0.95, 6.0, 0.2)
                self.shape(pocket, darken(col, 0.06), width=self.lw * 0.7)
        elif kind == "sweater":
            self.rect(neck, -0.5, 1.1, 0.5, 1.9, 0.2)
            neck.clip(torso.grown(4))
            self.shape(neck, lighten(col, 0.06))
            rib = self.new()
            for x in range(-4, 5):
                self.line(rib, [(x * 0.1, 1.2), (x * 0.1, 1.85)], 0.02)
            rib.clip(neck)
            self.cv.fill(rib, darken(col, 0.15))
        elif kind == "gi":
            self.poly(neck, [(-0.42, 1.4), (0.42, 1.4), (0.0, 2.4)])
            neck.clip(torso)
            self.cv.fill(neck, self.skin)
            trim = rgb(g.get("trim", "#3F4A6B"))
            for x in (-1, 1):
                band = self.new()
                self.poly(band, [(x * 0.45, 1.4), (x * 0.7, 1.5), (-x * 0.2, 3.6), (-x * 0.45, 3.5)])
                self.shape(band, col if x < 0 else lighten(col, 0.2))
            guard = self.new()
            self.smooth(guard, [(0.3, 2.6), (1.45, 2.35), (1.6, 3.6), (0.5, 3.9)])
            self.shape(guard, trim)

    def _garment_tie(self, g, torso, kind, col):
        tie = self.new()
        dx = 0.12 if g.get("loose") else 0.0
        self.poly(tie, [(-0.13 + dx, 1.75), (0.13 + dx, 1.75), (0.08 + dx, 2.0), (-0.08 + dx, 2.0)])
        self.poly(tie, [(-0.08 + dx, 1.98), (0.08 + dx, 1.98), (0.2 + dx * 1.5, 3.5), (0.0 + dx * 1.5, 3.75), (-0.2 + dx * 1.5, 3.5)])
        self.shape(tie, col)
        st = self.new()
        for k in (2.4, 2.9):
            self.line(st, [(-0.2 + dx, k), (0.2 + dx, k - 0.18)], 0.05)
        st.clip(tie)
        self.cv.fill(st, lighten(col, 0.4))

    def _garment_bowtie(self, g, torso, kind, col):
        b = self.new()
        self.poly(b, [(0, 1.9), (-0.35, 1.72), (-0.35, 2.12)])
        self.poly(b, [(0, 1.9), (0.35, 1.72), (0.35, 2.12)])
        self.ell(b, 0, 1.9, 0.09)
        self.shape(b, col)

    def _garment_scarf(self, g, torso, kind, col):
        s = self.new()
        self.smooth(s, [(-0.7, 1.35), (0.7, 1.35), (0.85, 1.8), (0.0, 2.05), (-0.85, 1.8)])
        self.poly(s, [(0.25, 1.8), (0.6, 1.85), (0.7, 3.4), (0.35, 3.4)])
        self.shape(s, col)
        st = self.new()
        for y in (1.55, 1.75):
            self.line(st, [(-0.7, y), (0.7, y)], 0.04)
        st.clip(s)
        self.cv.fill(st, lighten(col, 0.35))

    def _garment_vest(self, g, torso, kind, col):
        area = self.vest_mask()
        if kind == "apron":
            area = self.new()
            self.rect(area, -1.25, 2.5, 1.25, 9.5, 0.2)
            straps = self.new()
            for x in (-1, 1):
                self.line(straps, [(x * 1.0, 2.6), (x * 0.75, 1.6)], 0.16)
            self.shape(straps, col)
        else:
            area.cut(self.opening(3.1, False))
        self.shape(area, col)
        self.shade_right(area)
        if kind == "apron":
            pocket = self.new()
            self.rect(pocket, -0.7, 4.1, 0.7, 5.0, 0.1)
            self.shape(pocket, lighten(col, 0.12), width=self.lw * 0.7)
            leaf = self.new()
            self.smooth(leaf, [(0.0, 3.1), (0.2, 3.35), (0.0, 3.65), (-0.2, 3.35)])
            self.cv.fill(leaf, "#FFFFFF")
        elif g.get("buttons"):
            b = self.new()
            for y in (3.5, 4.2, 4.9):
                self.ell(b, 0.0, y, 0.08)
            self.shape(b, "#E9C46A", width=self.lw * 0.6)
            chain = self.new()
            self.line(chain, [(0.1, 4.2), (0.7, 4.5), (1.1, 4.3)], 0.035, smooth=True)
            self.cv.fill(chain, "#E9C46A")
        else:
            rib = self.new()
            for x in range(-8, 9):
                self.line(rib, [(x * 0.2, 3.0), (x * 0.2, 9.0)], 0.015)
            rib.clip(area)
            self.cv.fill(rib, with_alpha(darken(col, 0.2), 120))

    def _garment_jacket(self, g, torso, kind, col):
        open_ = g.get("open", False)
        depth = {"blazer": 3.4, "jacket": 2.6, "cardigan": 3.2, "coat": 2.8, "track": 2.1}[kind]
        area = self.torso_mask()
        if kind == "track":
            op = self.new()
            self.poly(op, [(-0.3, 1.3), (0.3, 1.3), (0.2, 3.0), (0.0, 3.2), (-0.2, 3.0)])
            area.cut(op)
            collar = self.new()
            self.smooth(collar, [(-0.62, 1.38), (-0.5, 1.05), (0.5, 1.05), (0.62, 1.38), (0.3, 1.6), (-0.3, 1.6)])
            collar.cut(op)
        else:
            area.cut(self.opening(depth, open_, 0.75 if open_ else 0.7))
        self.shape(area, col)
        self.shade_right(area)
        self.seams(area, col)
        if kind == "track":
            self.shape(collar, lighten(col, 0.08))
            trim = rgb(g.get("trim", "#FFFFFF"))
            st = self.new()
            for x in (-1, 1):
                self.line(st, [(x * 1.8, 2.2), (x * 1.9, 9.0)], 0.12)
            st.clip(area)
            self.cv.fill(st, trim)
            zip_ = self.new()
            self.line(zip_, [(0.0, 3.2), (0.0, 9.0)], 0.05)
            self.cv.fill(zip_, darken(col, 0.35))
            tab = self.new()
            self.rect(tab, -0.06, 3.15, 0.06, 3.45, 0.03)
            self.shape(tab, "#D9D9E6", width=self.lw * 0.5)
            return
        if kind in ("blazer", "coat", "jacket"):
            for x in (-1, 1):
                lap = self.new()
                w = 0.5 if kind == "coat" else 0.38
                self.poly(lap, [(x * 0.45, 1.4), (x * (0.45 + w), 1.6), (x * (0.55 + w), 2.15),
                                (x * (0.25 + w * 0.5), 2.3), (x * 0.2, depth)])
                lap.clip(area.grown(1))
                self.shape(lap, lighten(col, 0.1) if x < 0 else col, width=self.lw * 0.8)
        if kind == "blazer":
            emblem = self.new()
            self.smooth(emblem, [(1.15, 2.75), (1.3, 2.95), (1.15, 3.25), (1.0, 2.95)])
            self.cv.fill(emblem, "#E9C46A")
            pocket = self.new()
            self.line(pocket, [(0.85, 3.45), (1.55, 3.45)], 0.05)
            self.cv.fill(pocket, darken(col, 0.3))
            btn = self.new()
            bx = 0.42 if open_ else 0.0
            for y in (4.1, 4.9):
                self.ell(btn, bx, y, 0.08)
                if open_:
                    self.ell(btn, -bx, y, 0.08)
            self.shape(btn, "#E9C46A", width=self.lw * 0.6)
        if kind == "cardigan":
            btn = self.new()
            for y in (3.6, 4.4, 5.2):
                self.ell(btn, 0.25 if open_ else 0.0, y, 0.07)
            self.shape(btn, lighten(col, 0.4), width=self.lw * 0.6)
            rib = self.new()
            for x in range(-12, 13):
                self.line(rib, [(x * 0.2, 2.0), (x * 0.2, 9.0)], 0.014)
            rib.clip(area)
            self.cv.fill(rib, with_alpha(darken(col, 0.15), 110))

    def chibi_body(self, clothes, extra=None):
        """A small body under a big head: torso, arms, legs; `clothes` colours the top."""
        self.back_hair()
        top = rgb(clothes.get("top", "#FFFFFF"))
        legs = self.new()
        for x in (-0.32, 0.32):
            self.rect(legs, x - 0.22, 2.3, x + 0.22, 3.05, 0.1)
        self.shape(legs, clothes.get("bottom", "#5C6B8A"))
        shoes = self.new()
        for x in (-0.34, 0.34):
            self.ell(shoes, x, 3.08, 0.28, 0.14)
        self.shape(shoes, clothes.get("shoes", "#7A5A4E"))
        arms = self.new()
        for x in (-1, 1):
            self.smooth(arms, [(x * 0.55, 1.2), (x * 0.95, 1.4), (x * 1.05, 2.1), (x * 0.85, 2.2), (x * 0.7, 1.6)])
        self.shape(arms, top)
        hands = self.new()
        for x in (-1, 1):
            self.ell(hands, x * 0.95, 2.2, 0.16)
        self.shape(hands, self.skin)
        body = self.new()
        self.smooth(body, [(-0.55, 1.05), (0.55, 1.05), (0.78, 2.45), (-0.78, 2.45)])
        self.shape(body, top)
        if clothes.get("apron"):
            ap = self.new()
            self.rect(ap, -0.45, 1.5, 0.45, 2.5, 0.08)
            self.shape(ap, clothes["apron"], width=self.lw * 0.8)
        if clothes.get("tie"):
            t = self.new()
            self.poly(t, [(-0.08, 1.1), (0.08, 1.1), (0.12, 1.6), (0.0, 1.72), (-0.12, 1.6)])
            self.shape(t, clothes["tie"], width=self.lw * 0.7)
        neck = self.new()
        self.ell(neck, 0, 1.08, 0.25, 0.1)
        self.cv.fill(neck, darken(self.skin, 0.12))
        if self.m["hair"]["style"] == "long":
            tail = self.new()
            self.smooth(tail, [(0.7, 0.8), (1.0, 1.1), (1.05, 1.7), (0.85, 1.5)])
            self.shape(tail, darken(self.hair, 0.1))


# The garments by kind; a kind not here is refused.
Figure._GARMENTS = {
    **dict.fromkeys(("shirt", "tee", "pyjama", "sweater", "hoodie", "gi"), Figure._garment_top),
    **dict.fromkeys(("tie",), Figure._garment_tie),
    **dict.fromkeys(("bowtie",), Figure._garment_bowtie),
    **dict.fromkeys(("scarf",), Figure._garment_scarf),
    **dict.fromkeys(("vest", "apron"), Figure._garment_vest),
    **dict.fromkeys(("blazer", "jacket", "cardigan", "coat", "track"), Figure._garment_jacket),
}


def bust(cid, outfit="uniform", expr="normal", size=(520, 800), head=(260, 200), u=102, layers=("body", "face"), ss=2):
    """The member's story bust: {layer: picture}, every layer the same size and origin."""
    m = member(cid)
    if outfit not in m["outfits"]:
        raise PaintError(f"member {cid} has no outfit \"{outfit}\" in members.json")
    if expr not in EXPRESSIONS:
        raise PaintError(f"expression \"{expr}\": expected one of {', '.join(EXPRESSIONS)}")
    out = {}
    if "body" in layers:
        cv = Canvas(*size, ss=ss)
        Figure(cv, head[0], head[1], u, m).body(m["outfits"][outfit])
        out["body"] = cv.result()
    if "face" in layers:
        cv = Canvas(*size, ss=ss)
        Figure(cv, head[0], head[1], u, m).head(expr)
        out["face"] = cv.result()
    return out


def composed(cid, outfit="uniform", expr="normal", **kw):
    parts = bust(cid, outfit, expr, **kw)
    img = parts["body"].copy()
    img.alpha_composite(parts["face"])
    return img


def chibi(cid, clothes, expr="smile", size=(200, 280), u=None, ss=3, looks=None):
    """A chibi figure standing on the bottom of its picture."""
    w, h = size
    u = u or h / 5.0
    m = looks or member(cid)
    cv = Canvas(w, h, ss=ss)
    f = Figure(cv, w / 2, h - 3.25 * u, u, m, chibi=True)
    f.chibi_body(clothes)
    f.head(expr)
    return cv.result()


def neutral_looks(hair="#8A6A5A", style="fluffy", eyes="#7A5A48", skin="#FBE3D4"):
    """Looks for people who are not members (the manager at work, customers)."""
    return {"hair": {"style": style, "color": hair}, "eyes": {"shape": "round", "color": eyes},
            "skin": skin, "smileClosed": True, "outfits": {}}
