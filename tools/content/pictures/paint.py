"""Drawing primitives shared by every picture: supersampled masks, outlines, gradients, shadows, text.

A Canvas draws at `ss` times its final size and shrinks once at the end, which gives smooth edges
without an anti-aliasing rasteriser. Coordinates given to masks are always in final pixels.
"""

import math
import os
import zlib

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_PATHS = [
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
]


class PaintError(Exception):
    pass


def rgb(value, alpha=255):
    """'#RRGGBB' or an (r, g, b[, a]) tuple -> (r, g, b, a)."""
    if isinstance(value, str):
        v = value.lstrip("#")
        if len(v) != 6:
            raise PaintError(f"colour \"{value}\": expected #RRGGBB")
        return (int(v[0:2], 16), int(v[2:4], 16), int(v[4:6], 16), alpha)
    if len(value) == 3:
        return (*value, alpha)
    return tuple(value)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def lighten(c, t):
    c = rgb(c)
    return mix(c, (255, 255, 255, c[3]), t)


def darken(c, t, towards=(58, 40, 66)):
    c = rgb(c)
    return mix(c, (*towards, c[3]), t)


def with_alpha(c, a):
    c = rgb(c)
    return (c[0], c[1], c[2], int(a))


def bezier(p0, p1, p2, n=12):
    """Points of a quadratic Bezier curve from p0 to p2 pulled towards p1."""
    out = []
    for i in range(n + 1):
        t = i / n
        a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
        out.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return out


def catmull(points, closed=True, steps=10):
    """A smooth curve through the points (centripetal-free Catmull-Rom, good for soft shapes)."""
    pts = list(points)
    if len(pts) < 3:
        return pts
    out = []
    n = len(pts)
    count = n if closed else n - 1
    for i in range(count):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t +
                                    (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    if not closed:
        out.append(pts[-1])
    return out


class Mask:
    """A coverage mask the size of its canvas; shapes add (value 255) or cut (value 0)."""

    def __init__(self, canvas, image=None):
        self.canvas = canvas
        self.s = canvas.ss
        self.im = image if image is not None else Image.new("L", canvas.img.size, 0)
        self.d = ImageDraw.Draw(self.im)

    def _pts(self, pts):
        s = self.s
        return [(x * s, y * s) for x, y in pts]

    def ellipse(self, cx, cy, rx, ry=None, value=255):
        ry = rx if ry is None else ry
        s = self.s
        self.d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=value)
        return self

    def rect(self, x0, y0, x1, y1, r=0, value=255):
        s = self.s
        box = [min(x0, x1) * s, min(y0, y1) * s, max(x0, x1) * s, max(y0, y1) * s]
        if r > 0:
            self.d.rounded_rectangle(box, radius=r * s, fill=value)
        else:
            self.d.rectangle(box, fill=value)
        return self

    def poly(self, pts, value=255):
        self.d.polygon(self._pts(pts), fill=value)
        return self

    def smooth(self, pts, value=255, steps=10):
        return self.poly(catmull(pts, True, steps), value)

    def line(self, pts, width, value=255, smooth=False):
        if smooth:
            pts = catmull(pts, closed=False)
        p = self._pts(pts)
        w = max(1, int(round(width * self.s)))
        self.d.line(p, fill=value, width=w, joint="curve")
        r = w / 2
        for x, y in (p[0], p[-1]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=value)
        return self

    def arc(self, cx, cy, rx, ry, start, end, width, value=255):
        pts = [(cx + rx * math.cos(math.radians(a)), cy + ry * math.sin(math.radians(a)))
               for a in np.linspace(start, end, 24)]
        return self.line(pts, width, value)

    def star(self, cx, cy, r_out, r_in, points=5, rot=-90, value=255):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rot + i * 180 / points)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return self.poly(pts, value)

    def heart(self, cx, cy, w, value=255):
        """A heart w wide whose centre is (cx, cy)."""
        pts = []
        for i in range(72):
            t = 2 * math.pi * i / 72
            x = 16 * math.sin(t) ** 3
            y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
            pts.append((cx + x * w / 34, cy + (y + 2.5) * w / 34))
        return self.poly(pts, value)

    def copy(self):
        return Mask(self.canvas, self.im.copy())

    def clip(self, other):
        """Keeps only what lies inside the other mask."""
        self.im = ImageChops.multiply(self.im, other.im)
        self.d = ImageDraw.Draw(self.im)
        return self

    def cut(self, other):
        self.im = ImageChops.subtract(self.im, other.im)
        self.d = ImageDraw.Draw(self.im)
        return self

    def add(self, other):
        self.im = ImageChops.lighter(self.im, other.im)
        self.d = ImageDraw.Draw(self.im)
        return self

    def shift(self, dx, dy):
        self.im = ImageChops.offset(self.im, int(round(dx * self.s)), int(round(dy * self.s)))
        self.d = ImageDraw.Draw(self.im)
        return self

    def grown(self, r):
        """A copy grown outwards by r final pixels (a rounded dilation)."""
        return Mask(self.canvas, dilate(self.im, r * self.s))

    def blurred(self, r):
        return Mask(self.canvas, self.im.filter(ImageFilter.GaussianBlur(r * self.s)))

    def scaled(self, k):
        if k == 1:
            return self
        return Mask(self.canvas, self.im.point(lambda v: int(v * k)))


def dilate(im, r):
    """Grows a grey mask by r pixels with repeated 3x3 maxima (alternating cross and square)."""
    r = int(round(r))
    box = im.getbbox()
    if r <= 0 or box is None:
        return im.copy()
    W, H = im.size
    x0, y0 = max(box[0] - r - 1, 0), max(box[1] - r - 1, 0)
    x1, y1 = min(box[2] + r + 1, W), min(box[3] + r + 1, H)
    a = np.asarray(im.crop((x0, y0, x1, y1)), dtype=np.uint8).copy()
    for i in range(r):
        b = a.copy()
        np.maximum(b[1:, :], a[:-1, :], out=b[1:, :])
        np.maximum(b[:-1, :], a[1:, :], out=b[:-1, :])
        np.maximum(b[:, 1:], a[:, :-1], out=b[:, 1:])
        np.maximum(b[:, :-1], a[:, 1:], out=b[:, :-1])
        if i % 2 == 1:
            np.maximum(b[1:, 1:], a[:-1, :-1], out=b[1:, 1:])
            np.maximum(b[:-1, :-1], a[1:, 1:], out=b[:-1, :-1])
            np.maximum(b[1:, :-1], a[:-1, 1:], out=b[1:, :-1])
            np.maximum(b[:-1, 1:], a[1:, :-1], out=b[:-1, 1:])
        a = b
    out = Image.new("L", im.size, 0)
    out.paste(Image.fromarray(a), (x0, y0))
    return out


class Gradient:
    """Colour stops [(t, colour)] along a direction over a box in final pixels.

    kind "v" runs top to bottom, "h" left to right, "radial" from the centre of the box outwards.
    Without a box the gradient spans the mask it fills.
    """

    def __init__(self, stops, kind="v", box=None):
        # Plain colours are spread evenly; (t, colour) pairs place their stops.
        if not (isinstance(stops[0], (list, tuple)) and len(stops[0]) == 2):
            stops = [(i / (len(stops) - 1), c) for i, c in enumerate(stops)]
        self.stops = [(float(t), np.array(rgb(c), dtype=np.float32)) for t, c in stops]
        self.kind = kind
        self.box = box

    def render(self, w, h, box, s):
        """An RGBA picture w x h (scaled pixels) whose origin is at scaled (box[0], box[1])."""
        gx0, gy0, gx1, gy1 = [v * s for v in self.box] if self.box else box
        ys = np.arange(box[1], box[1] + h, dtype=np.float32)
        xs = np.arange(box[0], box[0] + w, dtype=np.float32)
        if self.kind == "v":
            t = (ys - gy0) / max(gy1 - gy0, 1)
            t = np.repeat(t[:, None], w, axis=1)
        elif self.kind == "h":
            t = (xs - gx0) / max(gx1 - gx0, 1)
            t = np.repeat(t[None, :], h, axis=0)
        else:
            cx, cy = (gx0 + gx1) / 2, (gy0 + gy1) / 2
            rx, ry = max((gx1 - gx0) / 2, 1), max((gy1 - gy0) / 2, 1)
            t = np.sqrt(((xs[None, :] - cx) / rx) ** 2 + ((ys[:, None] - cy) / ry) ** 2)
        t = np.clip(t, 0, 1)
        out = np.zeros((h, w, 4), dtype=np.float32)
        ts = [st[0] for st in self.stops]
        for k in range(4):
            out[..., k] = np.interp(t, ts, [st[1][k] for st in self.stops])
        return Image.fromarray(out.round().astype(np.uint8), "RGBA")


class Canvas:
    def __init__(self, w, h, ss=2, fill=(0, 0, 0, 0)):
        self.w, self.h, self.ss = int(w), int(h), ss
        self.img = Image.new("RGBA", (self.w * ss, self.h * ss), rgb(fill))

    def mask(self):
        return Mask(self)

    def fill(self, mask, paint, opacity=1.0):
        """Lays colour or a Gradient over the canvas where the mask covers it."""
        m = mask.im if isinstance(mask, Mask) else mask
        box = m.getbbox()
        if box is None:
            return self
        w, h = box[2] - box[0], box[3] - box[1]
        if isinstance(paint, Gradient):
            layer = paint.render(w, h, box, self.ss)
        else:
            layer = Image.new("RGBA", (w, h), rgb(paint))
        alpha = ImageChops.multiply(layer.getchannel("A"), m.crop(box))
        if opacity < 1:
            alpha = alpha.point(lambda v: int(v * opacity))
        layer.putalpha(alpha)
        self.img.alpha_composite(layer, (box[0], box[1]))
        return self

    def shape(self, mask, paint, line=None, width=2.0):
        """Fills a shape with an outline `width` final pixels wide around it."""
        if line is not None and width > 0:
            self.fill(mask.grown(width), line)
        return self.fill(mask, paint)

    def shadow(self, mask, color=(60, 40, 70, 90), dx=0, dy=4, blur=6):
        m = mask.copy().shift(dx, dy).blurred(blur)
        return self.fill(m, color)

    def glow(self, mask, color, blur):
        return self.fill(mask.blurred(blur), color)

    def text(self, xy, text, size, color, anchor="mm", stroke=0, stroke_color=None, spacing=4,
             align="center"):
        font = font_at(size * self.ss)
        d = ImageDraw.Draw(self.img)
        d.multiline_text((xy[0] * self.ss, xy[1] * self.ss), text, font=font, fill=rgb(color),
                         anchor=anchor, spacing=spacing * self.ss, align=align,
                         stroke_width=int(stroke * self.ss), stroke_fill=rgb(stroke_color or color))
        return self

    def paste(self, picture, x, y):
        """Composites a final-scale picture (scaled up to the canvas resolution) at (x, y)."""
        p = picture.resize((picture.width * self.ss, picture.height * self.ss), Image.LANCZOS)
        self.img.alpha_composite(p, (int(round(x * self.ss)), int(round(y * self.ss))))
        return self

    def result(self):
        """The final picture: shrunk from the supersampled drawing with premultiplied alpha."""
        if self.ss == 1:
            return self.img.copy()
        small = self.img.convert("RGBa").resize((self.w, self.h), Image.LANCZOS, reducing_gap=None)
        return small.convert("RGBA")


_fonts = {}


def font_at(px):
    px = int(round(px))
    if px not in _fonts:
        for path in FONT_PATHS:
            if os.path.exists(path):
                _fonts[px] = ImageFont.truetype(path, px)
                break
        else:
            raise PaintError("no CJK font found (install fonts-wqy-zenhei): looked at " + ", ".join(FONT_PATHS))
    return _fonts[px]


def fit(picture, w, h, anchor=(0.5, 1.0)):
    """Scales a picture down to fit w x h and places it on a transparent w x h canvas at the anchor."""
    k = min(w / picture.width, h / picture.height, 1.0)
    p = picture.convert("RGBa").resize((max(1, int(picture.width * k)), max(1, int(picture.height * k))),
                                       Image.LANCZOS).convert("RGBA")
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(p, (int((w - p.width) * anchor[0]), int((h - p.height) * anchor[1])))
    return out


def soften(picture, radius):
    """A light blur that gives backgrounds the depth of field of a painted set."""
    return picture.filter(ImageFilter.GaussianBlur(radius))


def noise_texture(w, h, seed, strength=6):
    """Fine grain that keeps large gradients from banding; an RGBA overlay of mid grey."""
    rng = np.random.default_rng(seed_of(seed))
    a = rng.normal(0, strength, (h, w)).clip(-3 * strength, 3 * strength)
    grey = np.full((h, w, 4), 128, dtype=np.float32)
    grey[..., :3] += a[..., None]
    grey[..., 3] = 255
    return Image.fromarray(grey.clip(0, 255).astype(np.uint8), "RGBA")


def seed_of(value):
    """A stable integer seed from any text (Python's own hash changes between runs)."""
    return zlib.crc32(str(value).encode("utf-8"))


def add_grain(picture, seed, strength=3):
    """Adds soft luminance grain to an opaque picture."""
    rng = np.random.default_rng(seed_of(seed))
    a = np.asarray(picture.convert("RGBA"), dtype=np.int16)
    n = rng.integers(-strength, strength + 1, a.shape[:2], dtype=np.int16)
    a[..., :3] += n[..., None]
    return Image.fromarray(a.clip(0, 255).astype(np.uint8), "RGBA")
