"""The user-interface pieces: dialog frames, buttons, bars, badges, icons and the screens' atlases.

Sizes are for the 640 x 1136 design space. Pieces meant for scale-9 use keep their corners within
the outer 24 pixels, so a layout can stretch them.
"""

import math

from paint import Canvas, Gradient, PaintError, darken, lighten, mix, rgb, with_alpha

LINE = "#6B4F63"
PINK = "#F6A5C0"
ROSE = "#E9799B"
LAVENDER = "#BBA8E6"
MINT = "#98DCC4"
SKY = "#A8D4F2"
CREAM = "#FFF6E6"
PEACH = "#FFC9A8"
GOLD = "#F4C95D"
GREY = "#C9C3CC"
WHITE = "#FFFFFF"


# ---- building blocks ----------------------------------------------------------------------------
def panel(w, h, fill, radius=24, line=LINE, lw=3, shadow=True, shine=True, inner=None, ss=2):
    """A rounded panel with a soft drop shadow, an outline and a glossy top."""
    cv = Canvas(w, h, ss=ss)
    m = 6 if shadow else 2
    body = cv.mask().rect(m, m - 2 if shadow else m, w - m, h - m - (4 if shadow else 0), radius)
    if shadow:
        cv.shadow(body, (70, 40, 80, 80), dy=4, blur=3)
    cv.shape(body, fill if isinstance(fill, Gradient) else Gradient([lighten(fill, 0.25), fill],
                                                                     box=(0, 0, w, h)), line, lw)
    if inner:
        im = cv.mask().rect(m + 10, m + 8, w - m - 10, h - m - 14 - (4 if shadow else 0), max(radius - 10, 4))
        cv.shape(im, inner, with_alpha(LINE, 90), 1.5)
    if shine:
        gl = cv.mask().rect(m + lw + 4, m + lw + 2, w - m - lw - 4, m + (h - 2 * m) * 0.42, max(radius - 6, 3))
        gl.clip(body)
        cv.fill(gl, with_alpha(WHITE, 90))
    return cv


def button(w, h, color, state="normal", radius=None, icon=None, icon_x=0.5):
    """A pill button in its normal, pressed or disabled state; pressed sits lower and darker.
    The icon sits at `icon_x` of the width: a button with a caption keeps it clear of the words."""
    radius = radius if radius is not None else min(h / 2 - 4, 30)
    base = rgb(color)
    if state == "disabled":
        base = mix(base, rgb(GREY), 0.75)
    if state == "pressed":
        base = darken(base, 0.18)
    cv = Canvas(w, h)
    drop = 0 if state == "pressed" else 5
    top = 4 + (4 if state == "pressed" else 0)
    body = cv.mask().rect(4, top, w - 4, h - 4 - drop, radius)
    if drop:
        under = cv.mask().rect(4, top + drop, w - 4, h - 4, radius)
        cv.shadow(under, (70, 40, 80, 70), dy=2, blur=2)
        cv.shape(under, darken(base, 0.3), LINE, 2.5)
    cv.shape(body, Gradient([lighten(base, 0.3), base], box=(0, top, w, h - drop)), LINE, 2.5)
    gl = cv.mask().rect(12, top + 5, w - 12, top + (h - drop - top) * 0.45, max(radius - 8, 3))
    cv.fill(gl, with_alpha(WHITE, 110 if state != "disabled" else 60))
    if icon:
        icon(cv, w * icon_x, top + (h - drop - top) / 2, min(w, h) * 0.5)
    return cv.result()


def three_states(prefix, w, h, color, states=("normal", "pressed", "disabled"), icon=None):
    return {f"{prefix}_{s}.png": (button, (w, h, color, s), {"icon": icon}) for s in states}


# ---- glyphs (drawn into an existing canvas at a centre and a size) --------------------------------
def glyph_heart(cv, cx, cy, s, color=ROSE):
    m = cv.mask().heart(cx, cy, s)
    cv.shape(m, Gradient([lighten(color, 0.3), color], box=(cx - s, cy - s / 2, cx + s, cy + s / 2)), LINE, 2)
    hl = cv.mask().ellipse(cx - s * 0.2, cy - s * 0.15, s * 0.12, s * 0.08)
    cv.fill(hl, with_alpha(WHITE, 200))


def glyph_coin(cv, cx, cy, s, color=GOLD):
    m = cv.mask().ellipse(cx, cy, s / 2)
    cv.shape(m, Gradient([lighten(color, 0.35), color, darken(color, 0.15)], box=(cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2)), LINE, 2)
    ring = cv.mask().ellipse(cx, cy, s * 0.36).cut(cv.mask().ellipse(cx, cy, s * 0.3))
    cv.fill(ring, darken(color, 0.25))
    st = cv.mask().star(cx, cy, s * 0.2, s * 0.09)
    cv.fill(st, lighten(color, 0.5))


def glyph_money(cv, cx, cy, s):
    """A banknote bundle with a ribbon: money (as against the round coin)."""
    for i, dy in enumerate((0.14, 0.0)):
        m = cv.mask().rect(cx - s * 0.5, cy - s * 0.3 + dy * s, cx + s * 0.5, cy + s * 0.3 + dy * s, s * 0.08)
        cv.shape(m, "#9ED9A8" if i else "#B9E8C0", LINE, 2)
    c = cv.mask().ellipse(cx, cy, s * 0.16)
    cv.shape(c, "#7CC48A", LINE, 1.5)
    band = cv.mask().rect(cx - s * 0.08, cy - s * 0.3, cx + s * 0.08, cy + s * 0.3)
    cv.fill(band, with_alpha(ROSE, 220))


def glyph_cross(cv, cx, cy, s, color=WHITE):
    m = cv.mask()
    d = s * 0.32
    m.line([(cx - d, cy - d), (cx + d, cy + d)], s * 0.16).line([(cx + d, cy - d), (cx - d, cy + d)], s * 0.16)
    cv.shape(m, color, LINE, 2)


def glyph_book(cv, cx, cy, s, color=SKY):
    m = cv.mask().poly([(cx - s * 0.5, cy - s * 0.32), (cx, cy - s * 0.22), (cx + s * 0.5, cy - s * 0.32),
                        (cx + s * 0.5, cy + s * 0.34), (cx, cy + s * 0.42), (cx - s * 0.5, cy + s * 0.34)])
    cv.shape(m, WHITE, LINE, 2)
    for side in (-1, 1):
        lines = cv.mask()
        for k in (-0.1, 0.05, 0.2):
            lines.line([(cx + side * s * 0.1, cy + k * s), (cx + side * s * 0.4, cy + (k - 0.05) * s)], s * 0.04)
        cv.fill(lines, with_alpha(LINE, 140))
    spine = cv.mask().line([(cx, cy - s * 0.22), (cx, cy + s * 0.42)], s * 0.05)
    cv.fill(spine, color)


def glyph_gear(cv, cx, cy, s, color="#B8B2C8"):
    m = cv.mask().ellipse(cx, cy, s * 0.36)
    for i in range(8):
        a = math.radians(i * 45)
        px, py = cx + math.cos(a) * s * 0.4, cy + math.sin(a) * s * 0.4
        m.ellipse(px, py, s * 0.1)
    m.cut(cv.mask().ellipse(cx, cy, s * 0.14))
    cv.shape(m, color, LINE, 2)


def glyph_bag(cv, cx, cy, s, color=PEACH):
    handle = cv.mask().arc(cx, cy - s * 0.22, s * 0.2, s * 0.22, 180, 360, s * 0.07)
    cv.shape(handle, darken(color, 0.2), LINE, 1.5)
    m = cv.mask().poly([(cx - s * 0.42, cy - s * 0.2), (cx + s * 0.42, cy - s * 0.2),
                        (cx + s * 0.48, cy + s * 0.42), (cx - s * 0.48, cy + s * 0.42)])
    cv.shape(m, color, LINE, 2)
    glyph_heart(cv, cx, cy + s * 0.1, s * 0.34)


def glyph_share(cv, cx, cy, s, color=MINT):
    pts = [(cx + s * 0.3, cy - s * 0.3), (cx - s * 0.3, cy), (cx + s * 0.3, cy + s * 0.3)]
    line = cv.mask().line(pts, s * 0.08)
    cv.fill(line, LINE)
    for px, py in pts:
        d = cv.mask().ellipse(px, py, s * 0.15)
        cv.shape(d, color, LINE, 2)


def glyph_chat(cv, cx, cy, s, color=WHITE):
    m = cv.mask().ellipse(cx, cy - s * 0.05, s * 0.46, s * 0.36)
    m.poly([(cx - s * 0.25, cy + s * 0.2), (cx - s * 0.38, cy + s * 0.46), (cx - s * 0.02, cy + s * 0.28)])
    cv.shape(m, color, LINE, 2)
    dots = cv.mask()
    for k in (-0.2, 0.0, 0.2):
        dots.ellipse(cx + k * s, cy - s * 0.05, s * 0.06)
    cv.fill(dots, ROSE)


def glyph_house(cv, cx, cy, s, color=PINK):
    roof = cv.mask().poly([(cx - s * 0.5, cy - s * 0.02), (cx, cy - s * 0.45), (cx + s * 0.5, cy - s * 0.02)])
    walls = cv.mask().rect(cx - s * 0.36, cy - s * 0.1, cx + s * 0.36, cy + s * 0.42, s * 0.04)
    cv.shape(walls, CREAM, LINE, 2)
    cv.shape(roof, color, LINE, 2)
    door = cv.mask().rect(cx - s * 0.1, cy + s * 0.12, cx + s * 0.1, cy + s * 0.42, s * 0.04)
    cv.shape(door, darken(color, 0.2), LINE, 1.5)
    glyph_heart(cv, cx, cy - s * 0.16, s * 0.18)


def glyph_lock(cv, cx, cy, s, color="#B0A7B8"):
    shackle = cv.mask().arc(cx, cy - s * 0.1, s * 0.22, s * 0.26, 180, 360, s * 0.09)
    cv.shape(shackle, "#8E879A", LINE, 1.5)
    body = cv.mask().rect(cx - s * 0.32, cy - s * 0.1, cx + s * 0.32, cy + s * 0.38, s * 0.08)
    cv.shape(body, color, LINE, 2)
    hole = cv.mask().ellipse(cx, cy + s * 0.1, s * 0.06)
    cv.fill(hole, LINE)


def glyph_play(cv, cx, cy, s, color=ROSE):
    c = cv.mask().ellipse(cx, cy, s * 0.45)
    cv.shape(c, color, LINE, 2)
    t = cv.mask().poly([(cx - s * 0.14, cy - s * 0.22), (cx + s * 0.24, cy), (cx - s * 0.14, cy + s * 0.22)])
    cv.fill(t, WHITE)


def glyph_calendar(cv, cx, cy, s, color=SKY):
    b = cv.mask().rect(cx - s * 0.42, cy - s * 0.36, cx + s * 0.42, cy + s * 0.42, s * 0.08)
    cv.shape(b, WHITE, LINE, 2)
    top = cv.mask().rect(cx - s * 0.42, cy - s * 0.36, cx + s * 0.42, cy - s * 0.12, s * 0.08)
    cv.shape(top, color, LINE, 2)
    glyph_heart(cv, cx, cy + s * 0.14, s * 0.36)


def glyph_star(cv, cx, cy, s, color=GOLD):
    m = cv.mask().star(cx, cy, s * 0.5, s * 0.22)
    cv.shape(m, Gradient([lighten(color, 0.4), color], box=(cx, cy - s / 2, cx, cy + s / 2)), LINE, 2)


def glyph_note(cv, cx, cy, s, color=LAVENDER):
    m = cv.mask().ellipse(cx - s * 0.18, cy + s * 0.26, s * 0.16, s * 0.12)
    m.ellipse(cx + s * 0.26, cy + s * 0.16, s * 0.16, s * 0.12)
    m.rect(cx - s * 0.06, cy - s * 0.36, cx + s * 0.0, cy + s * 0.26)
    m.rect(cx + s * 0.38, cy - s * 0.46, cx + s * 0.44, cy + s * 0.16)
    m.poly([(cx - s * 0.06, cy - s * 0.36), (cx + s * 0.44, cy - s * 0.46), (cx + s * 0.44, cy - s * 0.3), (cx - s * 0.06, cy - s * 0.2)])
    cv.shape(m, color, LINE, 2)


def glyph_speaker(cv, cx, cy, s, color=MINT):
    m = cv.mask().poly([(cx - s * 0.4, cy - s * 0.14), (cx - s * 0.18, cy - s * 0.14), (cx + s * 0.08, cy - s * 0.4),
                        (cx + s * 0.08, cy + s * 0.4), (cx - s * 0.18, cy + s * 0.14), (cx - s * 0.4, cy + s * 0.14)])
    cv.shape(m, color, LINE, 2)
    w = cv.mask().arc(cx + s * 0.1, cy, s * 0.2, s * 0.24, -50, 50, s * 0.06).arc(cx + s * 0.1, cy, s * 0.34, s * 0.38, -50, 50, s * 0.06)
    cv.fill(w, LINE)


def glyph_bell(cv, cx, cy, s, color=GOLD):
    m = cv.mask().smooth([(cx, cy - s * 0.42), (cx + s * 0.3, cy - s * 0.2), (cx + s * 0.34, cy + s * 0.2),
                          (cx + s * 0.48, cy + s * 0.32), (cx - s * 0.48, cy + s * 0.32), (cx - s * 0.34, cy + s * 0.2),
                          (cx - s * 0.3, cy - s * 0.2)])
    cv.shape(m, Gradient([lighten(color, 0.4), color], box=(cx, cy - s / 2, cx, cy + s / 2)), LINE, 2)
    c = cv.mask().ellipse(cx, cy + s * 0.42, s * 0.1)
    cv.shape(c, darken(color, 0.2), LINE, 1.5)


def glyph_magnifier(cv, cx, cy, s, color=SKY):
    h = cv.mask().line([(cx + s * 0.12, cy + s * 0.12), (cx + s * 0.42, cy + s * 0.42)], s * 0.14)
    cv.shape(h, "#A07A5A", LINE, 2)
    r = cv.mask().ellipse(cx - s * 0.1, cy - s * 0.1, s * 0.3)
    cv.shape(r, "#8E879A", LINE, 2)
    g = cv.mask().ellipse(cx - s * 0.1, cy - s * 0.1, s * 0.22)
    cv.fill(g, lighten(color, 0.4))


def glyph_shop(cv, cx, cy, s, color=MINT):
    b = cv.mask().rect(cx - s * 0.45, cy - s * 0.15, cx + s * 0.45, cy + s * 0.42, s * 0.04)
    cv.shape(b, CREAM, LINE, 2)
    aw = cv.mask().rect(cx - s * 0.5, cy - s * 0.42, cx + s * 0.5, cy - s * 0.12, s * 0.06)
    cv.shape(aw, color, LINE, 2)
    st = cv.mask()
    for k in range(-2, 3):
        st.rect(cx + k * s * 0.2 - s * 0.05, cy - s * 0.42, cx + k * s * 0.2 + s * 0.05, cy - s * 0.12)
    st.clip(aw)
    cv.fill(st, WHITE)
    win = cv.mask().rect(cx - s * 0.36, cy - s * 0.04, cx + s * 0.05, cy + s * 0.26, s * 0.03)
    cv.shape(win, SKY, LINE, 1.5)
    door = cv.mask().rect(cx + s * 0.14, cy - s * 0.04, cx + s * 0.36, cy + s * 0.42, s * 0.03)
    cv.shape(door, lighten(color, 0.3), LINE, 1.5)


def glyph_dish(cv, cx, cy, s, color=PEACH):
    p = cv.mask().ellipse(cx, cy + s * 0.16, s * 0.48, s * 0.2)
    cv.shape(p, WHITE, LINE, 2)
    d = cv.mask().ellipse(cx, cy + s * 0.02, s * 0.3, s * 0.2)
    d.cut(cv.mask().rect(cx - s, cy + s * 0.08, cx + s, cy + s))
    cv.shape(d, "#F1B865", LINE, 2)
    for x, col in ((-0.12, "#E9799B"), (0.1, "#9ED98E")):
        b = cv.mask().ellipse(cx + x * s, cy - s * 0.1, s * 0.08)
        cv.fill(b, col)
    fork = cv.mask().rect(cx - s * 0.47, cy - s * 0.4, cx - s * 0.42, cy + s * 0.06)
    cv.fill(fork, "#A9A3B5")


def glyph_boat(cv, cx, cy, s, color=SKY):
    w = cv.mask()
    for k in (-0.3, 0.0, 0.3):
        w.arc(cx + k * s, cy + s * 0.38, s * 0.15, s * 0.07, 0, 180, s * 0.05)
    cv.fill(w, "#6FA8DC")
    hull = cv.mask().poly([(cx - s * 0.5, cy + s * 0.05), (cx + s * 0.5, cy + s * 0.05), (cx + s * 0.32, cy + s * 0.3),
                           (cx - s * 0.36, cy + s * 0.3)])
    cv.shape(hull, "#F08A5D", LINE, 2)
    cab = cv.mask().rect(cx - s * 0.2, cy - s * 0.2, cx + s * 0.12, cy + s * 0.06, s * 0.03)
    cv.shape(cab, WHITE, LINE, 2)
    mast = cv.mask().rect(cx + s * 0.22, cy - s * 0.45, cx + s * 0.26, cy + s * 0.06)
    cv.fill(mast, LINE)
    fish = cv.mask().ellipse(cx - s * 0.32, cy - s * 0.3, s * 0.14, s * 0.07)
    fish.poly([(cx - s * 0.2, cy - s * 0.3), (cx - s * 0.1, cy - s * 0.38), (cx - s * 0.1, cy - s * 0.22)])
    cv.shape(fish, "#7F9DC9", LINE, 1.5)


def glyph_detective(cv, cx, cy, s, color="#A07A5A"):
    hat = cv.mask().ellipse(cx - s * 0.05, cy - s * 0.06, s * 0.4, s * 0.1)
    hat.smooth([(cx - s * 0.3, cy - s * 0.06), (cx - s * 0.22, cy - s * 0.4), (cx + s * 0.12, cy - s * 0.42),
                (cx + s * 0.2, cy - s * 0.06)])
    cv.shape(hat, color, LINE, 2)
    band = cv.mask().rect(cx - s * 0.28, cy - s * 0.16, cx + s * 0.2, cy - s * 0.08)
    cv.fill(band, darken(color, 0.35))
    glyph_magnifier(cv, cx + s * 0.12, cy + s * 0.22, s * 0.5)


GLYPHS = {
    "heart": glyph_heart, "coin": glyph_coin, "money": glyph_money, "cross": glyph_cross, "book": glyph_book,
    "gear": glyph_gear, "bag": glyph_bag, "share": glyph_share, "chat": glyph_chat, "house": glyph_house,
    "lock": glyph_lock, "play": glyph_play, "calendar": glyph_calendar, "star": glyph_star, "note": glyph_note,
    "speaker": glyph_speaker, "bell": glyph_bell, "magnifier": glyph_magnifier, "shop": glyph_shop,
    "dish": glyph_dish, "boat": glyph_boat, "detective": glyph_detective,
}


def icon_button(w, h, color, glyph, state="normal", round_=True, icon_x=0.5):
    g = GLYPHS[glyph]
    return button(w, h, color, state, radius=(min(w, h) / 2 - 4) if round_ else 22,
                  icon=lambda cv, cx, cy, s: g(cv, cx, cy, s * 1.05), icon_x=icon_x)


def glyph_picture(w, h, glyph, scale=0.9, ss=3, **kw):
    cv = Canvas(w, h, ss=ss)
    GLYPHS[glyph](cv, w / 2, h / 2, min(w, h) * scale, **kw)
    return cv.result()


# ---- individual pieces --------------------------------------------------------------------------
def dialog_frame(w, h):
    cv = panel(w, h, Gradient([WHITE, CREAM], box=(0, 0, w, h)), radius=34, lw=3.5, inner=None)
    # A ribbon of small hearts along the top edge: the game's signature trim.
    hearts = cv.mask()
    for i in range(5):
        hearts.heart(w / 2 + (i - 2) * 26, 24, 14)
    cv.fill(hearts, with_alpha(PINK, 200))
    border = cv.mask().rect(18, 14, w - 18, h - 22, 24).cut(cv.mask().rect(21, 17, w - 21, h - 25, 21))
    cv.fill(border, with_alpha(PINK, 150))
    return cv.result()


def caption_ribbon(w, h, color=ROSE, glyph=None):
    cv = Canvas(w, h, ss=2)
    tails = cv.mask()
    for side in (-1, 1):
        x0 = w / 2 + side * (w / 2 - 4)
        x1 = w / 2 + side * (w / 2 - 60)
        tails.poly([(x0, h * 0.3), (x1, h * 0.3), (x1, h * 0.92), (x0, h * 0.92), (x0 - side * 22, h * 0.61)])
    cv.shape(tails, darken(color, 0.2), LINE, 2.5)
    body = cv.mask().rect(44, 6, w - 44, h * 0.78, 12)
    cv.shadow(body, (70, 40, 80, 70), dy=3, blur=2)
    cv.shape(body, Gradient([lighten(color, 0.25), color], box=(0, 6, 0, h * 0.78)), LINE, 2.5)
    gl = cv.mask().rect(52, 10, w - 52, h * 0.36, 8)
    cv.fill(gl, with_alpha(WHITE, 90))
    if glyph:
        for k, g in enumerate(glyph):
            GLYPHS[g](cv, w / 2 + (k - (len(glyph) - 1) / 2) * h * 0.85, h * 0.42, h * 0.6)
    return cv.result()


def bar(w, h, top, color, line_y=None):
    """A full-width bar (header or footer) with a scalloped edge towards the screen."""
    cv = Canvas(w, h, ss=2)
    m = cv.mask()
    if top:
        m.rect(-10, -10, w + 10, h - 18)
        for i in range(0, w + 40, 40):
            m.ellipse(i, h - 18, 20, 12)
    else:
        m.rect(-10, 18, w + 10, h + 10)
        for i in range(0, w + 40, 40):
            m.ellipse(i, 18, 20, 12)
    cv.shadow(m, (70, 40, 80, 90), dy=3 if top else -3, blur=4)
    cv.shape(m, Gradient([lighten(color, 0.35), color], box=(0, 0, 0, h)), LINE, 2.5)
    dots = cv.mask()
    y = h - 34 if top else 34
    for i in range(20, w, 32):
        dots.ellipse(i, y, 3)
    cv.fill(dots, with_alpha(WHITE, 170))
    return cv.result()


def gauge_heart(w, h, filled):
    cv = Canvas(w, h, ss=3)
    m = cv.mask().heart(w / 2, h / 2 + 1, w * 0.92)
    if filled:
        cv.shape(m, Gradient([lighten(ROSE, 0.35), ROSE, darken(ROSE, 0.1)], box=(0, 0, 0, h)), LINE, 2)
        hl = cv.mask().ellipse(w * 0.32, h * 0.34, w * 0.1, h * 0.07)
        cv.fill(hl, with_alpha(WHITE, 210))
    else:
        cv.shape(m, "#F3E6EC", LINE, 2)
    return cv.result()


def broken_heart(w, h):
    cv = Canvas(w, h, ss=3)
    for side in (-1, 1):
        m = cv.mask().heart(w / 2 + side * 3, h / 2 + 1, w * 0.88)
        crack = cv.mask()
        pts = [(w / 2, 0), (w / 2 - 5, h * 0.3), (w / 2 + 4, h * 0.5), (w / 2 - 3, h * 0.7), (w / 2, h)]
        if side < 0:
            crack.poly(pts + [(w * 2, h), (w * 2, 0)])
        else:
            crack.poly(pts + [(-w, h), (-w, 0)])
        m.cut(crack)
        cv.shape(m, Gradient(["#B7B2C8", "#8C86A3"], box=(0, 0, 0, h)), LINE, 2)
    return cv.result()


def frame_plate(w, h, color, radius=16, line=LINE):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(3, 3, w - 3, h - 3, radius)
    cv.shape(m, Gradient([lighten(color, 0.35), color], box=(0, 0, 0, h)), line, 2.5)
    gl = cv.mask().rect(8, 6, w - 8, h * 0.42, max(radius - 5, 2))
    cv.fill(gl, with_alpha(WHITE, 80))
    return cv.result()


def round_badge(d, color=ROSE):
    cv = Canvas(d, d, ss=3)
    m = cv.mask().ellipse(d / 2, d / 2, d / 2 - 3)
    cv.shape(m, Gradient([lighten(color, 0.3), color], box=(0, 0, 0, d)), WHITE, 2.5)
    # The shine stays on the rim, clear of the number in the middle.
    hl = cv.mask().ellipse(d * 0.24, d * 0.24, d * 0.06, d * 0.04)
    cv.fill(hl, with_alpha(WHITE, 180))
    return cv.result()


def separator(w, h):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(h, h / 2 - 1, w - h, h / 2 + 1)
    cv.fill(m, with_alpha(PINK, 220))
    d = cv.mask()
    for x in (h, w / 2, w - h):
        d.ellipse(x, h / 2, h / 2 - 0.5)
    cv.fill(d, PINK)
    return cv.result()


def spacer(w=4, h=4):
    return Canvas(w, h, ss=1).result()


def arrow_down(w, h, color=ROSE):
    cv = Canvas(w, h, ss=3)
    m = cv.mask().poly([(w * 0.3, 4), (w * 0.7, 4), (w * 0.7, h * 0.46), (w - 4, h * 0.46), (w / 2, h - 4),
                        (4, h * 0.46), (w * 0.3, h * 0.46)])
    cv.shadow(m, (70, 40, 80, 80), dy=2, blur=2)
    cv.shape(m, Gradient([lighten(color, 0.4), color], box=(0, 0, 0, h)), WHITE, 3)
    return cv.result()


def arrow_side(w, h, left, color=SKY):
    cv = Canvas(w, h, ss=3)
    if left:
        pts = [(w - 10, 8), (10, h / 2), (w - 10, h - 8), (w - 24, h / 2)]
    else:
        pts = [(10, 8), (w - 10, h / 2), (10, h - 8), (24, h / 2)]
    m = cv.mask().smooth(pts, steps=4)
    cv.shadow(m, (70, 40, 80, 80), dy=3, blur=2)
    cv.shape(m, Gradient([lighten(color, 0.35), color], box=(0, 0, 0, h)), LINE, 2.5)
    return cv.result()


def toggle(w, h, on):
    cv = Canvas(w, h, ss=2)
    track = cv.mask().rect(4, 6, w - 4, h - 6, h / 2 - 6)
    cv.shape(track, Gradient([lighten(MINT if on else GREY, 0.2), MINT if on else GREY], box=(0, 0, 0, h)), LINE, 2.5)
    r = h / 2 - 10
    kx = w - 6 - r - 6 if on else 6 + r + 6
    knob = cv.mask().ellipse(kx, h / 2, r)
    cv.shadow(knob, (70, 40, 80, 80), dy=2, blur=2)
    cv.shape(knob, WHITE, LINE, 2)
    mark = cv.mask()
    if on:
        mark.line([(w * 0.22, h / 2), (w * 0.3, h * 0.64), (w * 0.44, h * 0.36)], 4)
    else:
        mark.ellipse(w * 0.7, h / 2, 8).cut(cv.mask().ellipse(w * 0.7, h / 2, 4))
    cv.fill(mark, WHITE)
    return cv.result()


def slider_bar(w, h, color):
    """The track of a slider (grey) or its fill (coloured): a thin rounded bar."""
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(2, 2, w - 2, h - 2, h / 2 - 2)
    cv.shape(m, Gradient([lighten(color, 0.3), color], box=(0, 0, 0, h)), LINE, 2)
    return cv.result()


def slider_thumb(d):
    cv = Canvas(d, d, ss=3)
    knob = cv.mask().ellipse(d / 2, d / 2, d / 2 - 5)
    cv.shadow(knob, (70, 40, 80, 80), dy=2, blur=2)
    cv.shape(knob, Gradient([WHITE, CREAM], box=(0, 0, 0, d)), LINE, 2.5)
    dot = cv.mask().ellipse(d / 2, d / 2, d * 0.14)
    cv.fill(dot, PINK)
    return cv.result()


def gauge_bar(w, h):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(1, 1, w - 1, h - 1, h / 2 - 1)
    cv.fill(m, Gradient([lighten(GOLD, 0.45), GOLD, darken(GOLD, 0.1)], box=(0, 0, 0, h)))
    gl = cv.mask().rect(4, 3, w - 4, h * 0.42, h / 4)
    cv.fill(gl, with_alpha(WHITE, 120))
    return cv.result()


def gauge_frame(w, h):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(3, 3, w - 3, h - 3, h / 2 - 3)
    cv.shape(m, "#EDE6F0", LINE, 2.5)
    inner = cv.mask().rect(9, 8, w - 9, h - 8, h / 2 - 8)
    cv.fill(inner, "#D8CFDD")
    return cv.result()


def money_popup(w, h):
    """The bubble a tapped customer leaves: a coin on its left, room for the amount on its right."""
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(4, 4, w - 4, h - 4, h / 2 - 4)
    cv.shadow(m, (70, 40, 80, 70), dy=2, blur=2)
    cv.shape(m, Gradient([WHITE, "#FFF2D0"], box=(0, 0, 0, h)), LINE, 2.5)
    glyph_money(cv, h * 0.62, h / 2, h * 0.62)
    return cv.result()


def fever_banner(w, h):
    cv = Canvas(w, h, ss=2)
    body = cv.mask().rect(10, 20, w - 10, h - 20, 30)
    cv.glow(body, with_alpha("#FF9EC4", 200), 10)
    cv.shape(body, Gradient(["#FFD36E", "#FF9A7A", "#F57AB0"], kind="h", box=(0, 0, w, 0)), LINE, 3)
    # Stars at the two ends only: the middle carries the words.
    st = cv.mask()
    for i, x in enumerate((50, 110, w - 110, w - 50)):
        st.star(x, h / 2 + (8 if i % 2 else -8), 22, 9, rot=-90 + i * 11)
    cv.fill(st, with_alpha(WHITE, 220))
    return cv.result()


def page_dot(d, on=True):
    cv = Canvas(d, d, ss=3)
    m = cv.mask().ellipse(d / 2, d / 2, d / 2 - 1.5)
    cv.shape(m, ROSE if on else GREY, WHITE, 1.5)
    return cv.result()


def still_icon(w, h, on):
    cv = Canvas(w, h, ss=3)
    m = cv.mask().rect(3, 3, w - 3, h - 3, 10)
    cv.shape(m, Gradient([lighten(PINK if on else GREY, 0.3), PINK if on else GREY], box=(0, 0, 0, h)), LINE, 2)
    pic = cv.mask().rect(11, 11, w - 11, h - 13, 4)
    cv.shape(pic, WHITE if on else "#E4E0E8", LINE, 1.5)
    if on:
        glyph_heart(cv, w / 2, h / 2 - 1, w * 0.36)
    else:
        glyph_lock(cv, w / 2, h / 2, w * 0.46)
    return cv.result()


def balloon(w, h, right, color):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(16 if not right else 4, 4, w - (4 if not right else 16), h - 6, 22)
    if right:
        m.poly([(w - 24, 14), (w - 2, 10), (w - 18, 32)])
    else:
        m.poly([(24, 14), (2, 10), (18, 32)])
    cv.shape(m, color, LINE, 2.5)
    return cv.result()


def list_row(w, h):
    cv = panel(w, h, Gradient([WHITE, "#FFF0F5"], box=(0, 0, 0, h)), radius=22, lw=2.5)
    icon = cv.mask().ellipse(h / 2 + 6, h / 2 - 2, h / 2 - 18)
    cv.shape(icon, "#F7E9F0", with_alpha(LINE, 120), 1.5)
    return cv.result()


def item_row(w, h):
    cv = panel(w, h, Gradient([WHITE, "#FFF6EA"], box=(0, 0, 0, h)), radius=22, lw=2.5)
    well = cv.mask().rect(18, 18, 138, 138, 18)
    cv.shape(well, "#FDEFF4", with_alpha(LINE, 110), 1.5)
    line = cv.mask().rect(20, h - 76, w - 20, h - 74)
    cv.fill(line, with_alpha(PINK, 160))
    return cv.result()


def text_box(w, h):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(6, 6, w - 6, h - 8, 28)
    cv.shadow(m, (50, 30, 60, 90), dy=4, blur=4)
    cv.shape(m, Gradient([with_alpha(WHITE, 235), with_alpha("#FFF1F6", 235)], box=(0, 0, 0, h)), LINE, 3)
    b = cv.mask().rect(16, 16, w - 16, h - 18, 20).cut(cv.mask().rect(19, 19, w - 19, h - 21, 17))
    cv.fill(b, with_alpha(PINK, 170))
    hearts = cv.mask()
    for x in (34, w - 34):
        hearts.heart(x, h - 34, 14)
    cv.fill(hearts, with_alpha(PINK, 200))
    return cv.result()


def next_cursor(w, h):
    cv = Canvas(w, h, ss=3)
    m = cv.mask().poly([(3, 3), (w - 3, 3), (w / 2, h - 3)])
    cv.shape(m, ROSE, WHITE, 2)
    return cv.result()


def ribbon_stars(w, h):
    return caption_ribbon(w, h, GOLD, ["star", "star", "star"])


def profile_frame(w, h):
    cv = panel(w, h, Gradient([with_alpha(WHITE, 240), with_alpha("#FDF3F8", 240)], box=(0, 0, 0, h)), radius=30, lw=3)
    st = cv.mask()
    for x, y in ((36, 36), (w - 36, 36), (36, h - 44), (w - 36, h - 44)):
        st.star(x, y, 12, 5)
    cv.fill(st, with_alpha(GOLD, 220))
    return cv.result()


def name_plate(w, h, color=LAVENDER):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().rect(4, 4, w - 4, h - 6, h / 2 - 4)
    cv.shadow(m, (70, 40, 80, 70), dy=2, blur=2)
    cv.shape(m, Gradient([lighten(color, 0.3), color], box=(0, 0, 0, h)), WHITE, 3)
    return cv.result()


def floor_shadow(w, h):
    cv = Canvas(w, h, ss=2)
    m = cv.mask().ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    cv.fill(m.blurred(3), with_alpha((90, 60, 100), 90))
    return cv.result()


def menu_card(w, h, color, glyph, state="normal", locked=False):
    """A menu button: a card with a big picture, room under it for the caption label."""
    if locked:
        color = mix(rgb(color), rgb(GREY), 0.7)
    pic = button(w, h, color, state, radius=26)
    cv = Canvas(w, h, ss=2)
    cv.paste(pic, 0, 0)
    s = min(w * 0.5, h * 0.62)
    dy = 4 if state == "pressed" else 0
    win = cv.mask().ellipse(w / 2, h * 0.42 + dy, s * 0.62, s * 0.52)
    cv.shape(win, with_alpha(WHITE, 200), with_alpha(LINE, 100), 1.5)
    GLYPHS[glyph](cv, w / 2, h * 0.42 + dy, s * 0.8)
    if locked:
        veil = cv.mask().ellipse(w / 2, h * 0.42 + dy, s * 0.62, s * 0.52)
        cv.fill(veil, with_alpha("#E8E4EA", 150))
        glyph_lock(cv, w / 2, h * 0.42 + dy, s * 0.55)
    return cv.result()


def logo(w, h, title="万事部", sub="青叶学园", size=None):
    """The game's logo: the club's name in rounded letters with hearts (a logo may carry text)."""
    cv = Canvas(w, h, ss=2)
    size = size or h * 0.42
    cx, cy = w / 2, h * 0.46
    glow = cv.mask().ellipse(cx, cy, w * 0.46, h * 0.36)
    cv.fill(glow.blurred(16), with_alpha(WHITE, 170))
    cv.text((cx, cy + 4), title, size, darken(ROSE, 0.35), stroke=size * 0.16, stroke_color=darken(ROSE, 0.35))
    cv.text((cx, cy), title, size, WHITE, stroke=size * 0.1, stroke_color=ROSE)
    plate = cv.mask().rect(cx - size * 1.1, cy + size * 0.62, cx + size * 1.1, cy + size * 1.08, size * 0.2)
    cv.shape(plate, LAVENDER, WHITE, 3)
    cv.text((cx, cy + size * 0.85), sub, size * 0.3, WHITE)
    hearts = cv.mask()
    hearts.heart(cx - size * 1.75, cy - size * 0.35, size * 0.36).heart(cx + size * 1.75, cy - size * 0.42, size * 0.28)
    cv.shape(hearts, PINK, WHITE, 3)
    st = cv.mask().star(cx + size * 1.55, cy + size * 0.3, size * 0.14, size * 0.06)
    st.star(cx - size * 1.5, cy + size * 0.32, size * 0.1, size * 0.04)
    cv.fill(st, GOLD)
    return cv.result()


def ad_card(w, h, kind):
    """The job screen's ad prompts: a poster for the detective office, a film ticket for the video."""
    cv = Canvas(w, h, ss=2)
    card = cv.mask().rect(8, 8, w - 8, h - 12, 28)
    cv.shadow(card, (70, 40, 80, 90), dy=4, blur=4)
    if kind == "poster":
        cv.shape(card, Gradient(["#FDF0DA", "#EBD3B0"], box=(0, 0, 0, h)), LINE, 3)
        glyph_detective(cv, w / 2, h * 0.42, w * 0.55)
        st = cv.mask()
        for x in (w * 0.2, w * 0.8):
            st.star(x, h * 0.18, 14, 6)
        cv.fill(st, GOLD)
    else:
        cv.shape(card, Gradient(["#E7E0FB", "#C9B8F0"], box=(0, 0, 0, h)), LINE, 3)
        holes = cv.mask()
        for y in range(30, h - 30, 34):
            holes.rect(18, y, 34, y + 18, 4).rect(w - 34, y, w - 18, y + 18, 4)
        cv.fill(holes, with_alpha(WHITE, 220))
        glyph_play(cv, w / 2, h * 0.4, w * 0.5)
        glyph_coin(cv, w / 2 + w * 0.2, h * 0.62, w * 0.2)
        glyph_coin(cv, w / 2 - w * 0.16, h * 0.66, w * 0.16)
    band = cv.mask().rect(30, h * 0.78, w - 30, h * 0.9, 12)
    cv.shape(band, ROSE, LINE, 2)
    return cv.result()


def mascot(w, h):
    """The job's mascot cat who brings the ad offers, waving a paw."""
    cv = Canvas(w, h, ss=3)
    cx, cy, s = w / 2, h * 0.42, w * 0.36
    body = cv.mask().ellipse(cx, cy + s * 1.25, s * 0.8, s * 0.75)
    cv.shape(body, WHITE, LINE, 2.5)
    tail = cv.mask().line([(cx + s * 0.7, cy + s * 1.6), (cx + s * 1.15, cy + s * 1.2), (cx + s * 1.1, cy + s * 0.8)], s * 0.18, smooth=True)
    cv.shape(tail, "#F6B26B", LINE, 2.5)
    ears = cv.mask().poly([(cx - s * 0.9, cy - s * 0.2), (cx - s * 0.75, cy - s * 1.05), (cx - s * 0.2, cy - s * 0.7)])
    ears.poly([(cx + s * 0.9, cy - s * 0.2), (cx + s * 0.75, cy - s * 1.05), (cx + s * 0.2, cy - s * 0.7)])
    cv.shape(ears, WHITE, LINE, 2.5)
    head = cv.mask().ellipse(cx, cy, s, s * 0.85)
    cv.shape(head, WHITE, LINE, 2.5)
    patch = cv.mask().ellipse(cx + s * 0.5, cy - s * 0.45, s * 0.45, s * 0.35).clip(head)
    cv.fill(patch, "#F6B26B")
    eyes = cv.mask().ellipse(cx - s * 0.38, cy, s * 0.11, s * 0.15).ellipse(cx + s * 0.38, cy, s * 0.11, s * 0.15)
    cv.fill(eyes, LINE)
    hl = cv.mask().ellipse(cx - s * 0.35, cy - s * 0.05, s * 0.04).ellipse(cx + s * 0.41, cy - s * 0.05, s * 0.04)
    cv.fill(hl, WHITE)
    mouth = cv.mask().arc(cx - s * 0.08, cy + s * 0.25, s * 0.08, s * 0.07, 0, 180, s * 0.04).arc(cx + s * 0.08, cy + s * 0.25, s * 0.08, s * 0.07, 0, 180, s * 0.04)
    cv.fill(mouth, LINE)
    blush = cv.mask().ellipse(cx - s * 0.6, cy + s * 0.25, s * 0.16, s * 0.08).ellipse(cx + s * 0.6, cy + s * 0.25, s * 0.16, s * 0.08)
    cv.fill(blush, with_alpha(ROSE, 140))
    paw = cv.mask().ellipse(cx - s * 0.95, cy + s * 0.75, s * 0.22, s * 0.26)
    cv.shape(paw, WHITE, LINE, 2.5)
    bell = cv.mask().ellipse(cx, cy + s * 0.85, s * 0.15)
    cv.shape(bell, GOLD, LINE, 2)
    return cv.result()


def pastel_background(w, h, top, bottom, seed, motif="hearts"):
    import random
    rng = random.Random(seed)
    cv = Canvas(w, h, ss=1)
    full = cv.mask().rect(0, 0, w, h)
    cv.fill(full, Gradient([top, bottom], box=(0, 0, 0, h)))
    m = cv.mask()
    for _ in range(46):
        x, y, s = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(14, 46)
        if motif == "hearts" and rng.random() < 0.5:
            m.heart(x, y, s)
        elif rng.random() < 0.6:
            m.ellipse(x, y, s / 3)
        else:
            m.star(x, y, s / 2, s / 5, rot=rng.uniform(0, 72))
    cv.fill(m, with_alpha(WHITE, 90))
    stripes = cv.mask()
    for x in range(-h, w, 60):
        stripes.poly([(x, h), (x + 24, h), (x + 24 + h * 0.5, 0), (x + h * 0.5, 0)])
    cv.fill(stripes, with_alpha(WHITE, 26))
    return cv.result()


# ---- the atlases --------------------------------------------------------------------------------
def _drawings():
    s = {}
    # Shared UI (common atlas).
    s["dialog_frame.png"] = (dialog_frame, (560, 420), {})
    s["dialog_frame_tall.png"] = (dialog_frame, (560, 700), {})
    s["dialog_caption_red.png"] = (caption_ribbon, (400, 70), {})
    s.update(three_states("button_yes", 220, 80, PINK))
    s.update(three_states("button_no", 220, 80, SKY))
    s.update(three_states("button_wide", 400, 84, MINT))
    s.update(three_states("button_small", 140, 60, PEACH))
    s["close_button.png"] = (icon_button, (64, 64, ROSE, "cross"), {})
    s["close_button_pressed.png"] = (icon_button, (64, 64, ROSE, "cross", "pressed"), {})
    s["badge.png"] = (round_badge, (44,), {})
    s["separator.png"] = (separator, (520, 8), {})
    s["header_bar.png"] = (bar, (640, 120, True, PINK), {})
    s["header_status_frame.png"] = (frame_plate, (330, 84, CREAM, 40), {})
    s["header_closeness_frame.png"] = (frame_plate, (92, 92, WHITE, 46), {})
    s["heart_gauge_back.png"] = (gauge_heart, (64, 58, False), {})
    s["status_heartgauge.png"] = (gauge_heart, (64, 58, True), {})
    s["plus_heart.png"] = (gauge_heart, (44, 40, True), {})
    s["minus_heart.png"] = (broken_heart, (44, 40), {})
    s["help_icon.png"] = (icon_button, (64, 64, SKY, "book"), {})
    s["cancel_icon.png"] = (icon_button, (64, 64, ROSE, "cross"), {})
    s["footer_bar.png"] = (bar, (640, 140, False, LAVENDER), {})
    s.update(three_states("footer_button_left", 180, 96, SKY))
    s.update(three_states("footer_button_right", 180, 96, PINK))
    s["footer_money_plate.png"] = (frame_plate, (240, 52, WHITE, 26), {})
    s["icon_money.png"] = (glyph_picture, (44, 44, "money"), {})
    s["icon_coin.png"] = (glyph_picture, (44, 44, "coin"), {})
    s["panel.png"] = (lambda w, h: panel(w, h, Gradient([with_alpha(WHITE, 245), with_alpha(CREAM, 245)], box=(0, 0, 0, h)), radius=30).result(), (600, 800), {})
    s["spacer.png"] = (spacer, (), {})
    # Tutorial.
    s["arrow.png"] = (arrow_down, (72, 90), {})
    s["tutorial_box.png"] = (text_box, (600, 200), {})
    # Settings.
    s["on_button.png"] = (toggle, (150, 64, True), {})
    s["off_button.png"] = (toggle, (150, 64, False), {})
    s["setting_frame.png"] = (dialog_frame, (560, 560), {})
    s["setting_frame_tall.png"] = (dialog_frame, (600, 740), {})
    s["setting_row.png"] = (frame_plate, (500, 96, WHITE, 24), {})
    s["icon_bgm.png"] = (glyph_picture, (64, 64, "note"), {})
    s["icon_se.png"] = (glyph_picture, (64, 64, "speaker"), {})
    s["slider_track.png"] = (slider_bar, (300, 24, GREY), {})
    s["slider_fill.png"] = (slider_bar, (300, 24, PINK), {})
    s["slider_thumb.png"] = (slider_thumb, (48,), {})
    # Shop.
    # The footer's video button carries its words ("看视频\n领硬币") where an icon would be.
    s["coinget_button.png"] = (button, (180, 96, GOLD), {})
    s["item_row.png"] = (item_row, (296, 260), {})
    s["use_button.png"] = (button, (130, 56, MINT), {})
    s["use_button_off.png"] = (button, (130, 56, MINT, "disabled"), {})
    # Price buttons: the currency's icon on the left, the price label from 0.4 of the width.
    s["coin_button.png"] = (icon_button, (130, 56, GOLD, "coin", "normal", False, 0.2), {})
    s["money_button.png"] = (icon_button, (130, 56, "#B9E8C0", "money", "normal", False, 0.2), {})
    # The present button carries its caption ("送出") in the middle.
    s["present_button.png"] = (button, (130, 56, PINK), {})
    s["present_button_off.png"] = (button, (130, 56, PINK, "disabled"), {})
    s["price_plate.png"] = (frame_plate, (160, 40, CREAM, 20), {})
    # Menu.
    s["menu/title_logo.png"] = (logo, (480, 200), {})
    for key, color, glyph, size in (("room", PINK, "house", (300, 200)), ("job1", MINT, "shop", (280, 150)),
                                    ("job2", PEACH, "dish", (280, 150)), ("job3", SKY, "boat", (280, 150)),
                                    ("job4", "#D9C2A0", "detective", (280, 150)), ("shop", PEACH, "bag", (120, 120)),
                                    ("share", MINT, "share", (120, 120)), ("talk", SKY, "chat", (120, 120)),
                                    ("help", LAVENDER, "book", (120, 120)), ("setting", GREY, "gear", (120, 120))):
        if key in ("job3", "job4"):
            s[f"menu/btn_{key}_off.png"] = (menu_card, (*size, color, glyph, "normal", True), {})
            s[f"menu/btn_{key}_on.png"] = (menu_card, (*size, color, glyph), {})
        else:
            s[f"menu/btn_{key}.png"] = (menu_card, (*size, color, glyph), {})
        s[f"menu/btn_{key}_pressed.png"] = (menu_card, (*size, color, glyph, "pressed"), {})
    # Character room and profile.
    s["room/chara_locked.png"] = ("people", (), {})
    s["room/select_marker.png"] = (gauge_heart, (64, 58, True), {})
    s["room/name_plate.png"] = (name_plate, (220, 52), {})
    s["room/floor_shadow.png"] = (floor_shadow, (160, 32), {})
    s["room/profile_frame.png"] = (profile_frame, (600, 760), {})
    s["room/profile_text_frame.png"] = (frame_plate, (560, 260, WHITE, 22), {})
    s["room/chara_change_button.png"] = (icon_button, (88, 88, LAVENDER, "star"), {})
    s["room/chara_change_button_pressed.png"] = (icon_button, (88, 88, LAVENDER, "star", "pressed"), {})
    s["page_on.png"] = (page_dot, (16,), {})
    s["still_icon_on.png"] = (still_icon, (51, 50, True), {})
    s["still_icon_off.png"] = (still_icon, (51, 50, False), {})
    # Chat.
    s["datedating_back.png"] = (name_plate, (180, 36, "#D7CCE8"), {})
    s["talk/balloon_left.png"] = (balloon, (120, 80, False, WHITE), {})
    s["talk/balloon_right.png"] = (balloon, (120, 80, True, "#DDF3E8"), {})
    s["talk/list_row.png"] = (list_row, (600, 130), {})
    s["talk/send_button.png"] = (icon_button, (110, 80, PINK, "chat", "normal", False), {})
    s["talk/send_button_pressed.png"] = (icon_button, (110, 80, PINK, "chat", "pressed", False), {})
    s["talk/input_frame.png"] = (frame_plate, (520, 100, WHITE, 24), {})
    s["talk/unread_dot.png"] = (round_badge, (24,), {})
    # Dialog decorations.
    s["dialog/coin_title_1.png"] = (caption_ribbon, (420, 90, ROSE, ["play", "coin"]), {})
    s["dialog/coin_title_2.png"] = (caption_ribbon, (420, 90, LAVENDER, ["book", "coin"]), {})
    s["dialog/coin_title_3.png"] = (caption_ribbon, (420, 90, SKY, ["calendar", "coin"]), {})
    s["dialog/coin_big.png"] = (glyph_picture, (120, 120, "coin"), {})
    s["dialog/levelup_ribbon.png"] = (ribbon_stars, (460, 100), {})
    s["dialog/arrow_right.png"] = (arrow_side, (60, 44, False, ROSE), {})
    # Story.
    s["story/text_box.png"] = (text_box, (620, 250), {})
    s["story/name_plate.png"] = (name_plate, (240, 60, ROSE), {})
    s["story/choice_frame.png"] = (lambda w, h: panel(w, h, Gradient([with_alpha(WHITE, 200), with_alpha("#FBEAF2", 200)], box=(0, 0, 0, h)), radius=30, shine=False).result(), (600, 440), {})
    s["story/choice_button.png"] = (button, (520, 84, CREAM), {})
    s["story/choice_button_pressed.png"] = (button, (520, 84, PINK, "pressed"), {})
    s["story/next_cursor.png"] = (next_cursor, (32, 26), {})
    s["story/skip_button.png"] = (button, (130, 56, LAVENDER), {})
    s["story/skip_button_pressed.png"] = (button, (130, 56, LAVENDER, "pressed"), {})
    # Job screen.
    s["gauge.png"] = (gauge_bar, (300, 24), {})
    s["training/exp_frame.png"] = (gauge_frame, (320, 40), {})
    s["training/status_frame.png"] = (frame_plate, (320, 130, CREAM, 24), {})
    s.update(three_states("training/attract_button", 130, 130, GOLD, icon=lambda cv, x, y, k: glyph_bell(cv, x, y, k * 1.1)))
    s["training/attract_badge.png"] = (round_badge, (48,), {})
    s["training/share_button.png"] = (icon_button, (88, 88, MINT, "share"), {})
    s["training/arrow_left.png"] = (arrow_side, (72, 96, True), {})
    s["training/arrow_right.png"] = (arrow_side, (72, 96, False), {})
    s["training/fever_banner.png"] = (fever_banner, (600, 150), {})
    s["training/bonus_icon.png"] = (glyph_picture, (80, 80, "money"), {})
    s["training/item_button.png"] = (icon_button, (110, 110, PEACH, "bag"), {})
    s["get_money.png"] = (money_popup, (200, 64), {})
    s["baito04_koukoku.png"] = (ad_card, (300, 300, "poster"), {})
    s["torumi_douga.png"] = (ad_card, (300, 300, "video"), {})
    s["training/mascot.png"] = (mascot, (180, 220), {})
    return s


DRAWINGS = _drawings()
for _n in range(1, 6):
    DRAWINGS[f"room/chara{_n}.png"] = ("people", (), {})

ATLASES = {
    "atlases/common.plist": [
        "dialog_frame.png", "dialog_frame_tall.png", "dialog_caption_red.png",
        *[f"{b}_{s}.png" for b in ("button_yes", "button_no", "button_wide", "button_small",
                                   "footer_button_left", "footer_button_right")
          for s in ("normal", "pressed", "disabled")],
        "close_button.png", "close_button_pressed.png", "badge.png", "separator.png", "header_bar.png",
        "header_status_frame.png", "header_closeness_frame.png", "heart_gauge_back.png", "status_heartgauge.png",
        "plus_heart.png", "minus_heart.png", "help_icon.png", "cancel_icon.png", "footer_bar.png",
        "footer_money_plate.png", "icon_money.png", "icon_coin.png", "panel.png", "spacer.png",
    ],
    "atlases/tutorial.plist": ["arrow.png", "tutorial_box.png"],
    "atlases/setting.plist": ["on_button.png", "off_button.png", "setting_frame.png", "setting_frame_tall.png",
                                   "setting_row.png",
                                   "icon_bgm.png", "icon_se.png", "slider_track.png", "slider_fill.png",
                                   "slider_thumb.png"],
    "atlases/Shop/shop.plist": ["coinget_button.png", "item_row.png", "use_button.png", "use_button_off.png",
                                     "coin_button.png", "money_button.png", "present_button.png",
                                     "present_button_off.png", "price_plate.png"],
    "atlases/Menu/menu.plist": sorted(n for n in DRAWINGS if n.startswith("menu/")),
    "atlases/CharacterRoom/character_room.plist": sorted(
        [n for n in DRAWINGS if n.startswith("room/")] + ["page_on.png", "still_icon_on.png", "still_icon_off.png"]),
    "atlases/Talk/talk.plist": sorted([n for n in DRAWINGS if n.startswith("talk/")] + ["datedating_back.png"]),
    "atlases/Dialog/dialog.plist": sorted(n for n in DRAWINGS if n.startswith("dialog/")),
    "atlases/Story/story.plist": sorted(n for n in DRAWINGS if n.startswith("story/")),
    "atlases/Training/training_room.plist": sorted(
        [n for n in DRAWINGS if n.startswith("training/")] + ["gauge.png", "get_money.png", "baito04_koukoku.png",
                                                           "torumi_douga.png"]),
    "atlases/Effect/effect.plist": [],
}

# Full-screen backgrounds of the screens that are not stories (menu, help, chat, loading).
FILES = ["ui/bg_menu.png", "ui/bg_pastel.png"]


def paint(name):
    if name == "ui/bg_menu.png":
        return pastel_background(640, 1136, "#FFE3EE", "#E6DDFB", name)
    if name == "ui/bg_pastel.png":
        return pastel_background(640, 1136, "#E3F4FB", "#FDE8F0", name, motif="stars")
    drawing = DRAWINGS.get(name)
    if drawing is None or drawing[0] == "people":
        raise PaintError(f"no user-interface piece is called \"{name}\"")
    fn, args, kw = drawing
    out = fn(*args, **kw)
    return out.result() if isinstance(out, Canvas) else out


def knows(name):
    return name in FILES or (name in DRAWINGS and DRAWINGS[name][0] != "people")
