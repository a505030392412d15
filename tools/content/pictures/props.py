"""Objects and effects: item pictures, the story's effect frames and overlays, the job's speech
bubbles and decorations, the splash and the share picture."""

import math
import random

import figure
import scenes
import ui
from paint import Canvas, Gradient, PaintError, darken, lighten, rgb, with_alpha

LINE = ui.LINE
ITEM = 160


def _item_canvas(bg):
    cv = Canvas(ITEM, ITEM, ss=3)
    disc = cv.mask().ellipse(ITEM / 2, ITEM / 2, ITEM / 2 - 6)
    cv.fill(disc, Gradient([lighten(bg, 0.55), lighten(bg, 0.25)], kind="radial", box=(0, 0, ITEM, ITEM)))
    return cv


def ticket(cv, color, glyph, corner=None):
    c = ITEM / 2
    t = cv.mask().rect(22, 46, ITEM - 22, ITEM - 46, 12)
    for y in (ITEM / 2,):
        t.ellipse(22, y, 10, value=0).ellipse(ITEM - 22, y, 10, value=0)
    cv.shadow(t, (70, 40, 80, 80), dy=3, blur=3)
    cv.shape(t, Gradient([lighten(color, 0.35), color], box=(0, 46, 0, ITEM - 46)), LINE, 2.5)
    perf = cv.mask()
    for y in range(54, ITEM - 50, 9):
        perf.ellipse(ITEM - 52, y, 2)
    cv.fill(perf, with_alpha(LINE, 140))
    ui.GLYPHS[glyph](cv, c - 14, c, 48)
    if corner:
        # Minutes of the double ticket as pips: 1, 2, 3 or 4 gold dots.
        pips = cv.mask()
        for i in range(corner):
            pips.ellipse(ITEM - 37, 62 + i * 12, 4.5)
        cv.shape(pips, ui.GOLD, LINE, 1)


def item(key):
    cv = None
    if key == "training_item_immediately_appearance":
        cv = _item_canvas(ui.GOLD)
        ui.glyph_bell(cv, ITEM / 2, ITEM / 2, 96)
        waves = cv.mask().arc(ITEM / 2, ITEM / 2 - 4, 62, 56, -40, 40, 5).arc(ITEM / 2, ITEM / 2 - 4, 62, 56, 140, 220, 5)
        cv.fill(waves, ui.ROSE)
    elif key == "training_item_fever":
        cv = _item_canvas(ui.ROSE)
        ticket(cv, ui.PINK, "star")
        flame = cv.mask().smooth([(112, 30), (128, 52), (122, 72), (102, 74), (98, 54)])
        cv.shape(flame, "#FF9A5A", LINE, 2)
    elif key.startswith("training_item_2_bonus_"):
        minutes = {"5minute": 1, "15minute": 2, "30minute": 3, "60minute": 4}.get(key[len("training_item_2_bonus_"):])
        if minutes is None:
            raise PaintError(f"item \"{key}\": double tickets come for 5, 15, 30 or 60 minutes")
        cv = _item_canvas(ui.MINT)
        ticket(cv, [ui.MINT, ui.SKY, ui.LAVENDER, ui.GOLD][minutes - 1], "money", corner=minutes)
    elif key in ("training_item_100_money", "training_item_500_money"):
        big = key == "training_item_500_money"
        cv = _item_canvas("#B9E8C0" if not big else ui.GOLD)
        n = 5 if big else 3
        for i in range(n):
            ui.glyph_money(cv, ITEM / 2 + (i - (n - 1) / 2) * 14, ITEM / 2 + 22 - i * 12, 72)
        if big:
            ui.glyph_star(cv, ITEM - 40, 40, 34)
    elif key.startswith("present_item_"):
        cv = _item_canvas(ui.PINK)
        n = key[len("present_item_"):]
        present(cv, n)
    if cv is None:
        raise PaintError(f"no picture for item \"{key}\" (add it to props.item)")
    return cv.result()


def present(cv, n):
    c = ITEM / 2
    if n == "1":  # hand-made cookies in a bag
        bag = cv.mask().poly([(44, 58), (116, 58), (124, 128), (36, 128)])
        cv.shape(bag, "#FFF6E6", LINE, 2.5)
        for x, y in ((62, 92), (96, 86), (80, 110)):
            ck = cv.mask().ellipse(x, y, 16)
            cv.shape(ck, "#E8B77A", LINE, 2)
            chips = cv.mask().ellipse(x - 5, y - 3, 2.5).ellipse(x + 5, y + 4, 2.5)
            cv.fill(chips, "#7A4E3A")
        ribbon = cv.mask().rect(44, 52, 116, 62, 4)
        cv.shape(ribbon, ui.ROSE, LINE, 2)
    elif n == "2":  # sports drink
        b = cv.mask().rect(58, 40, 102, 132, 14)
        cv.shape(b, Gradient(["#CFEFFF", "#8FD0F0"], box=(0, 40, 0, 132)), LINE, 2.5)
        cap = cv.mask().rect(64, 28, 96, 44, 4)
        cv.shape(cap, ui.WHITE, LINE, 2)
        label = cv.mask().rect(58, 72, 102, 104)
        cv.fill(label, "#4FA3D8")
        drop = cv.mask().smooth([(80, 78), (88, 90), (80, 98), (72, 90)])
        cv.fill(drop, ui.WHITE)
    elif n == "3":  # a new mystery novel
        b = cv.mask().rect(44, 34, 116, 128, 6)
        cv.shape(b, "#3F4A6B", LINE, 2.5)
        pages = cv.mask().rect(110, 38, 118, 126, 2)
        cv.shape(pages, "#FFF6E6", LINE, 1.5)
        ui.glyph_magnifier(cv, 80, 80, 46)
        band = cv.mask().rect(44, 104, 116, 116)
        cv.fill(band, ui.ROSE)
    elif n == "4":  # magic playing cards
        for i, (dx, rot) in enumerate(((-18, -12), (0, 0), (18, 12))):
            card = cv.mask()
            pts = [(-24, -34), (24, -34), (24, 34), (-24, 34)]
            r = math.radians(rot)
            card.poly([(c + dx + x * math.cos(r) - y * math.sin(r), c + x * math.sin(r) + y * math.cos(r)) for x, y in pts])
            cv.shape(card, ui.WHITE, LINE, 2)
            mark = cv.mask().heart(c + dx, c, 16) if i != 1 else cv.mask().star(c + dx, c, 12, 5)
            cv.fill(mark, ui.ROSE if i != 1 else ui.GOLD)
    elif n == "5":  # a cat-shaped music folder
        f = cv.mask().rect(40, 48, 120, 128, 10)
        f.poly([(46, 52), (54, 28), (70, 50)]).poly([(90, 50), (106, 28), (114, 52)])
        cv.shape(f, "#F6F0E6", LINE, 2.5)
        eyes = cv.mask().ellipse(66, 72, 4, 6).ellipse(94, 72, 4, 6)
        cv.fill(eyes, LINE)
        ui.glyph_note(cv, 80, 104, 34)
    elif n == "6":  # home planetarium
        base = cv.mask().rect(50, 100, 110, 126, 8)
        cv.shape(base, "#5B6274", LINE, 2.5)
        dome = cv.mask().ellipse(80, 82, 34)
        cv.shape(dome, Gradient(["#3E4466", "#6F6AA8"], box=(0, 48, 0, 116)), LINE, 2.5)
        st = cv.mask()
        for x, y in ((70, 70), (90, 66), (82, 88), (64, 92), (98, 90)):
            st.star(x, y, 5, 2)
        cv.fill(st, "#FFF4C8")
    else:
        raise PaintError(f"no picture for present \"{n}\" (add it to props.present)")


# ---- story effects -------------------------------------------------------------------------------
def effect_icon(name):
    s = 120
    cv = Canvas(s, s, ss=3)
    c = s / 2
    if name == "heart":
        glow = cv.mask().heart(c, c, 100)
        cv.glow(glow, with_alpha(ui.PINK, 180), 8)
        ui.glyph_heart(cv, c, c, 92)
    elif name == "sparkle":
        st = cv.mask().star(c, c, 50, 10, points=4).star(c + 32, c - 32, 18, 4, points=4).star(c - 34, c + 30, 14, 3, points=4)
        cv.glow(st, with_alpha(ui.GOLD, 200), 6)
        cv.shape(st, "#FFF6C8", ui.GOLD, 2)
    elif name == "exclaim":
        m = cv.mask().poly([(c - 12, 14), (c + 16, 14), (c + 8, 78), (c - 6, 78)]).ellipse(c + 1, 98, 10)
        cv.shape(m, ui.ROSE, ui.WHITE, 4)
        lines = cv.mask().line([(24, 30), (36, 44)], 5).line([(96, 30), (84, 44)], 5)
        cv.fill(lines, ui.ROSE)
    elif name == "note":
        ui.glyph_note(cv, c - 8, c + 4, 80)
        ui.glyph_note(cv, c + 34, c - 30, 36, color=ui.PINK)
    elif name == "star":
        glow = cv.mask().star(c, c, 52, 24)
        cv.glow(glow, with_alpha(ui.GOLD, 180), 8)
        ui.glyph_star(cv, c, c, 100)
    elif name == "anger":
        m = cv.mask()
        for a in (45, 135, 225, 315):
            r = math.radians(a)
            px, py = c + math.cos(r) * 26, c + math.sin(r) * 26
            m.arc(px, py, 18, 18, a + 90, a + 270, 9)
        cv.fill(m, "#E4475F")
    else:
        raise PaintError(f"no effect frame \"effect_{name}.png\" (add it to props.effect_icon)")
    return cv.result()


def effect_overlay(name):
    w, h = 640, 1136
    cv = Canvas(w, h, ss=1)
    r = random.Random("effect" + name)
    draw = EFFECTS.get(name)
    if draw is None:
        raise PaintError(f"no effect picture \"effect/{name}.png\" (add it to props.effect_overlay)")
    return draw(cv, r, w, h)


def _effect_confetti(cv, r, w, h):
    cols = [ui.PINK, ui.MINT, ui.SKY, ui.GOLD, ui.LAVENDER, ui.PEACH]
    for col in cols:
        m = cv.mask()
        for _ in range(22):
            x, y, a = r.uniform(0, w), r.uniform(0, h * 0.8), r.uniform(0, math.pi)
            dx, dy = math.cos(a) * 9, math.sin(a) * 9
            m.poly([(x - dx - dy / 2, y - dy + dx / 2), (x + dx - dy / 2, y + dy + dx / 2),
                    (x + dx + dy / 2, y + dy - dx / 2), (x - dx + dy / 2, y - dy - dx / 2)])
        cv.fill(m, col)
    return cv.result()


def _effect_fireworks(cv, r, w, h):
    for cx, cy, col, rad in ((180, 260, ui.PINK, 130), (470, 200, ui.GOLD, 110), (380, 430, ui.SKY, 90)):
        m = cv.mask()
        for k in range(24):
            a = 2 * math.pi * k / 24
            m.line([(cx + math.cos(a) * rad * 0.3, cy + math.sin(a) * rad * 0.3),
                    (cx + math.cos(a) * rad, cy + math.sin(a) * rad)], 4)
            m.ellipse(cx + math.cos(a) * rad * 1.08, cy + math.sin(a) * rad * 1.08, 4)
        cv.glow(m, with_alpha(col, 200), 8)
        cv.fill(m, lighten(col, 0.4))
    return cv.result()


def _effect_letter(cv, r, w, h):
    c = Canvas(w, h, ss=2)
    env = c.mask().rect(120, 300, 520, 580, 14)
    c.shadow(env, (60, 40, 70, 110), dy=8, blur=10)
    c.shape(env, "#FFF8EC", LINE, 3)
    flap = c.mask().poly([(124, 304), (516, 304), (320, 460)])
    c.shape(flap, "#FBEBD8", LINE, 3)
    seal = c.mask().heart(320, 452, 56)
    c.shape(seal, ui.ROSE, LINE, 2)
    return c.result()


def _effect_rain(cv, r, w, h):
    m = cv.mask()
    for _ in range(320):
        x, y = r.uniform(-40, w), r.uniform(0, h)
        m.line([(x, y), (x + 9, y + 38)], 2)
    cv.fill(m, with_alpha("#DDE8FF", 190))
    return cv.result()


def _effect_sakura(cv, r, w, h):
    m = cv.mask()
    for _ in range(70):
        x, y, a = r.uniform(0, w), r.uniform(0, h), r.uniform(0, math.pi)
        pts = [(x + math.cos(a + t) * (10 if k % 2 == 0 else 5), y + math.sin(a + t) * (10 if k % 2 == 0 else 5))
               for k, t in enumerate([0, 1.2, 3.14, 4.4])]
        m.smooth(pts)
    cv.fill(m, with_alpha("#F7C6D6", 235))
    return cv.result()


def _effect_snow(cv, r, w, h):
    m = cv.mask()
    for _ in range(220):
        m.ellipse(r.uniform(0, w), r.uniform(0, h), r.uniform(2, 7))
    cv.fill(m.blurred(0.6), with_alpha("#FFFFFF", 235))
    return cv.result()


def _effect_starry_sky(cv, r, w, h):
    m = cv.mask()
    for _ in range(160):
        m.ellipse(r.uniform(0, w), r.uniform(0, h * 0.6), r.uniform(0.8, 2.4))
    for _ in range(14):
        m.star(r.uniform(0, w), r.uniform(0, h * 0.55), r.uniform(6, 12), 2.5)
    band = cv.mask().poly([(0, 420), (w, 80), (w, 260), (0, 600)])
    cv.fill(band.blurred(40), with_alpha("#C9B8F0", 90))
    cv.fill(m, with_alpha("#FFF8D8", 240))
    return cv.result()


def _effect_steam(cv, r, w, h):
    m = cv.mask()
    for x in (230, 320, 410):
        pts = [(x + 20 * math.sin(y / 40), y) for y in range(900, 560, -20)]
        m.line(pts, 22, smooth=True)
    cv.fill(m.blurred(10), with_alpha("#FFFFFF", 150))
    return cv.result()


def _effect_waves(cv, r, w, h):
    for k, col in enumerate(("#BFE3F8", "#8EC9F0", "#6FB3D8")):
        m = cv.mask()
        y0 = 860 + k * 80
        pts = [(x, y0 + 18 * math.sin(x / 55 + k)) for x in range(-20, w + 40, 20)]
        m.poly(pts + [(w + 40, h), (-20, h)])
        cv.fill(m, with_alpha(col, 210))
        foam = cv.mask().line(pts, 5)
        cv.fill(foam, with_alpha("#FFFFFF", 220))
    return cv.result()


# The full-screen effects by name, each drawn on the canvas it is given or on its own; a name
# not here is refused.
EFFECTS = {
    "confetti": _effect_confetti,
    "fireworks": _effect_fireworks,
    "letter": _effect_letter,
    "rain": _effect_rain,
    "sakura": _effect_sakura,
    "snow": _effect_snow,
    "starry_sky": _effect_starry_sky,
    "steam": _effect_steam,
    "waves": _effect_waves,
}


# ---- the job screen ------------------------------------------------------------------------------
# What the manager says to each customer served, one line per job.
JOB_LINES = {1: "欢迎光临！", 2: "请慢用～", 3: "大丰收！", 4: "交给我吧！"}


def job_bubble(place):
    """The speech bubble over the job's character, with the job's line written in it."""
    if place not in JOB_LINES:
        raise PaintError(f"job place {place}: places are 1 to 4")
    w, h = 220, 130
    color = [ui.MINT, ui.PEACH, ui.SKY, "#E6D2B0"][place - 1]
    cv = Canvas(w, h, ss=2)
    m = cv.mask().ellipse(w / 2, h * 0.44, w / 2 - 6, h * 0.38)
    m.poly([(w * 0.4, h * 0.7), (w * 0.5, h - 4), (w * 0.6, h * 0.72)])
    cv.shadow(m, (70, 40, 80, 70), dy=3, blur=3)
    cv.shape(m, Gradient([ui.WHITE, lighten(color, 0.5)], box=(0, 0, 0, h)), LINE, 3)
    cv.text((w / 2, h * 0.44), JOB_LINES[place], 30, LINE)
    return cv.result()


def job_option(place):
    if place == 2:  # a hanging menu board of the family restaurant
        w, h = 160, 200
        cv = Canvas(w, h, ss=2)
        strings = cv.mask().line([(40, 0), (30, 50)], 3).line([(120, 0), (130, 50)], 3)
        cv.fill(strings, LINE)
        board = cv.mask().rect(10, 46, 150, 190, 14)
        cv.shape(board, "#4E7A68", "#B98B67", 6)
        ui.glyph_dish(cv, w / 2, 110, 80)
        return cv.result()
    if place == 3:  # a life ring on the boat
        w, h = 160, 160
        cv = Canvas(w, h, ss=2)
        ring = cv.mask().ellipse(80, 80, 70).cut(cv.mask().ellipse(80, 80, 36))
        cv.shape(ring, ui.WHITE, LINE, 3)
        bands = cv.mask()
        for a in (45, 135, 225, 315):
            r = math.radians(a)
            bands.ellipse(80 + math.cos(r) * 53, 80 + math.sin(r) * 53, 18)
        bands.clip(ring)
        cv.fill(bands, "#F3705F")
        return cv.result()
    raise PaintError(f"job place {place} has no decoration picture")


# ---- logo pictures -------------------------------------------------------------------------------
def splash():
    """The splash picture, hung from the top centre: the logo over the club room."""
    w, h = 640, 1136
    bg = scenes.background("clubroom")
    cv = Canvas(w, h, ss=1)
    cv.paste(bg, 0, 0)
    veil = cv.mask().rect(0, 0, w, h)
    cv.fill(veil, with_alpha("#FFF0F6", 150))
    cv.paste(ui.logo(560, 240), 40, 300)
    return cv.result()


def share_image():
    """The picture shared with the share text: the five members under the logo."""
    w, h = 1200, 630
    cv = Canvas(w, h, ss=1)
    cv.paste(ui.pastel_background(w, h, "#FFE3EE", "#E6DDFB", "share"), 0, 0)
    for i, cid in enumerate((4, 2, 1, 3, 5)):
        fig = figure.composed(cid, "uniform", "smile", size=(300, 420), head=(150, 120), u=56)
        cv.paste(fig, 70 + i * 210, h - 420)
    cv.paste(ui.logo(520, 220), (w - 520) // 2, 10)
    return cv.result()
