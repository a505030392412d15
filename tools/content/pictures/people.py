"""Pictures of people: the members' story layers, profile pictures, chat icons and chibis, and the
manager and customers of the part-time jobs."""

import random

import figure
import ui
from figure import Figure, member, neutral_looks
from paint import Canvas, Gradient, PaintError, darken, fit, lighten, rgb, with_alpha

STORY_SIZE = (520, 800)   # story layers: hung from their top centre
STAND_SIZE = (400, 700)   # profile pictures: stand on their bottom centre
CUSTOMER_SIZE = (170, 240)


def body(cid):
    return figure.bust(cid, "uniform", "normal", size=STORY_SIZE, layers=("body",))["body"]


def face(cid, expr):
    if expr not in figure.EXPRESSIONS:
        raise PaintError(f"expression \"{expr}\": expected one of {', '.join(figure.EXPRESSIONS)}")
    return figure.bust(cid, "uniform", expr, size=STORY_SIZE, layers=("face",))["face"]


def stand(cid, n):
    looks = {1: ("uniform", "normal"), 2: ("club", "smile"), 3: ("casual", "smile"), 4: ("uniform", "smile")}
    if n not in looks:
        raise PaintError(f"standing picture {n}: members have pictures 1 to 4")
    outfit, expr = looks[n]
    w, h = STAND_SIZE
    cv = Canvas(w, h, ss=2)
    glow = cv.mask().ellipse(w / 2, h * 0.55, w * 0.46, h * 0.42)
    cv.fill(glow.blurred(30), with_alpha(member(cid)["theme"], 200))
    if n == 4:
        pic = figure.composed(cid, outfit, expr, size=STAND_SIZE, head=(200, 290), u=150)
    else:
        pic = figure.composed(cid, outfit, expr, size=STAND_SIZE, head=(200, 170), u=82)
    out = cv.result()
    out.alpha_composite(pic)
    return out


def serif(cid):
    """His line in a speech balloon: the profile shows it as a picture, so the words are drawn in."""
    m = member(cid)
    text = m.get("line")
    if not text:
        raise PaintError(f"member {cid} has no \"line\" in members.json")
    w, h = 440, 150
    cv = Canvas(w, h, ss=2)
    b = cv.mask().ellipse(w / 2, h * 0.46, w / 2 - 8, h * 0.4)
    b.poly([(w * 0.24, h * 0.7), (w * 0.14, h - 6), (w * 0.36, h * 0.78)])
    cv.shadow(b, (70, 40, 80, 70), dy=3, blur=3)
    cv.shape(b, Gradient(["#FFFFFF", m["theme"]], box=(0, 0, 0, h)), ui.LINE, 3)
    size = 28 if len(text) <= 12 else 25
    cv.text((w / 2, h * 0.46), text, size, darken(ui.LINE, 0.2))
    return cv.result()


def portrait(cid, d, ring=ui.WHITE, looks=None):
    """Head and shoulders in a circle d across."""
    m = looks or member(cid)
    cv = Canvas(d, d, ss=3)
    disc = cv.mask().ellipse(d / 2, d / 2, d / 2 - 3)
    cv.fill(disc, Gradient([lighten(m.get("theme", "#F3E6EC"), 0.3), m.get("theme", "#F3E6EC")], box=(0, 0, 0, d)))
    f = Figure(cv, d / 2, d * 0.5, d * 0.3, m)
    if m.get("outfits"):
        f.body(m["outfits"]["uniform"])
    f.head("smile")
    pic = cv.result()
    out = Canvas(d, d, ss=3)
    ringm = out.mask().ellipse(d / 2, d / 2, d / 2 - 1.5)
    out.fill(ringm, ring)
    res = out.result()
    inner = Canvas(d, d, ss=1).mask().ellipse(d / 2, d / 2, d / 2 - 4)
    from PIL import ImageChops
    a = ImageChops.multiply(pic.getchannel("A"), inner.im)
    pic.putalpha(a)
    res.alpha_composite(pic)
    return res


def chat_icon(cid):
    return portrait(cid, 120)


def uniform_clothes(cid):
    garments = member(cid)["outfits"]["uniform"]
    top = next((g["color"] for g in reversed(garments) if g["kind"] in ("blazer", "cardigan", "hoodie", "jacket")), "#FFFFFF")
    tie = next((g["color"] for g in garments if g["kind"] == "tie"), None)
    return {"top": top, "tie": tie, "bottom": "#56607A", "shoes": "#6B4E44"}


def casual_clothes(cid):
    garments = [g for g in member(cid)["outfits"]["casual"] if g["kind"] not in ("scarf", "tie", "bowtie")]
    return {"top": garments[-1].get("color", "#FFFFFF"), "bottom": "#7C8BB0", "shoes": "#F2F2F2"}


def room_chibi(cid):
    return figure.chibi(cid, uniform_clothes(cid), "smile", size=(200, 280))


def room_locked():
    """A member not met yet: a soft lavender silhouette."""
    pic = figure.chibi(5, uniform_clothes(5), "normal", size=(200, 280))
    a = pic.getchannel("A")
    out = Canvas(200, 280, ss=1).result()
    from PIL import Image
    fill = Image.new("RGBA", pic.size, rgb("#B9AECF"))
    fill.putalpha(a.point(lambda v: int(v * 0.85)))
    out.alpha_composite(fill)
    return out


def visitor(cid):
    """A member visiting the job after his ending (the same size as the customers)."""
    if cid == 0:
        looks = neutral_looks("#9C7B6B", "fluffy", "#6B8E5A")
        return figure.chibi(0, {"top": "#6E84A8", "tie": "#E7798F", "bottom": "#56607A"}, "smile",
                            size=CUSTOMER_SIZE, looks=looks)
    return figure.chibi(cid, casual_clothes(cid), "smile", size=CUSTOMER_SIZE)


def house_ad(n):
    """The house-ad dialog picture: the five members peeking over a banner."""
    w, h = 420, 200
    cv = Canvas(w, h, ss=2)
    card = cv.mask().rect(6, 6, w - 6, h - 8, 26)
    cv.shape(card, Gradient(["#FFF3F8", "#FBD9E6"], box=(0, 0, 0, h)), ui.LINE, 3)
    out = cv.result()
    for i, cid in enumerate((2, 4, 1, 3, 5)):
        p = portrait(cid, 92)
        out.alpha_composite(p, (18 + i * 78, 30 + (12 if i % 2 else 0)))
    top = Canvas(w, h, ss=2)
    hearts = top.mask()
    for x in range(40, w, 56):
        hearts.heart(x, h - 34, 22)
    top.shape(hearts, ui.PINK, ui.WHITE, 2)
    out.alpha_composite(top.result())
    return out


JOB_CLOTHES = {
    1: {"top": "#98DCC4", "apron": "#5FB79A", "bottom": "#56607A"},
    2: {"top": "#FFFFFF", "apron": "#F6A5C0", "tie": "#E9799B", "bottom": "#3F4A6B"},
    3: {"top": "#F6C85F", "bottom": "#5E7FB0", "shoes": "#4A5570"},
    4: {"top": "#B08A64", "tie": "#7A4E3A", "bottom": "#4E4E5E"},
}
JOB_LEVELS = {1: 8, 2: 8, 3: 10, 4: 6}


def worker(place, lv):
    """The manager at work, in the job's clothes; a level shows as stars and, at the top, a crown."""
    if place not in JOB_CLOTHES:
        raise PaintError(f"job place {place}: places are 1 to 4")
    top_level = JOB_LEVELS[place]
    if not 1 <= lv <= top_level:
        raise PaintError(f"job place {place} has levels 1 to {top_level}, not {lv}")
    short = place == 4 and 2 <= lv <= 4
    w, h = (260, 270) if short else (260, 320)
    cv = Canvas(w, h, ss=2)
    glow = cv.mask().ellipse(w / 2, h * 0.55, w * 0.42, h * 0.4)
    cv.fill(glow.blurred(14), with_alpha(lighten(JOB_CLOTHES[place]["top"], 0.3), 170))
    back = cv.result()
    looks = neutral_looks("#8A6A5A", "fluffy", "#7A5A48")
    pic = figure.chibi(0, JOB_CLOTHES[place], "smile", size=(w, h - 40), looks=looks)
    back.alpha_composite(pic, (0, 0))
    deco = Canvas(w, h, ss=3)
    ribbon = deco.mask().rect(w * 0.12, h - 40, w * 0.88, h - 8, 14)
    deco.shape(ribbon, ui.GOLD if lv == top_level else ui.CREAM, ui.LINE, 2)
    stars = deco.mask()
    n = lv
    step = min(18, (w * 0.7) / max(n, 1))
    for i in range(n):
        stars.star(w / 2 + (i - (n - 1) / 2) * step, h - 24, 8, 3.4)
    deco.fill(stars, ui.ROSE if lv != top_level else ui.WHITE)
    hat = deco.mask()
    hy = h * 0.12
    if place == 1:
        # A shop cap seen from the front: the crown, and its peak across the forehead.
        hat.ellipse(w / 2, hy + 18, w * 0.2, 20).cut(deco.mask().rect(0, hy + 18, w, h))
        hat.rect(w * 0.27, hy + 12, w * 0.73, hy + 26, 7)
        color = "#6CC3A6"
    elif place == 2:
        hat.rect(w * 0.36, hy - 4, w * 0.64, hy + 20, 8)
        color = "#FFFFFF"
    elif place == 3:
        hat.rect(w * 0.24, hy + 14, w * 0.76, hy + 26, 6)
        color = "#F6F0E0"
    else:
        hat.ellipse(w / 2, hy + 10, w * 0.24, h * 0.07)
        color = "#9C7A55"
    if lv == top_level:
        hat = deco.mask().poly([(w * 0.32, hy + 22), (w * 0.34, hy - 12), (w * 0.42, hy + 6), (w * 0.5, hy - 18),
                                (w * 0.58, hy + 6), (w * 0.66, hy - 12), (w * 0.68, hy + 22)])
        color = ui.GOLD
    deco.shape(hat, color, ui.LINE, 2)
    if lv >= 3:
        badge = deco.mask().rect(w * 0.56, h * 0.72, w * 0.66, h * 0.77, 3)
        deco.shape(badge, ui.WHITE if lv < top_level else ui.GOLD, ui.LINE, 1.5)
    back.alpha_composite(deco.result())
    return back


# The customers of each job, several looks each ("training/training{n}_customer.png" is the
# first, "…_customer_{k}.png" the k-th).
CUSTOMERS = {
    1: [(neutral_looks("#5E4B43", "messy", "#5A4A3A"), {"top": "#8FA7C9", "tie": "#D1D6E0", "bottom": "#3F4A6B"}),
        (neutral_looks("#D9A441", "long", "#7A5A48"), {"top": "#F6C1D2", "bottom": "#6C7FA8", "shoes": "#F2F2F2"}),
        (neutral_looks("#2F2A33", "sleek", "#3A3A4A", "#EBC7A8"), {"top": "#A8D8B0", "bottom": "#56607A"}),
        (neutral_looks("#9C6B4E", "fluffy", "#6B4E3A"), {"top": "#F4D58D", "apron": "#E9799B", "bottom": "#7C6A5A"})],
    2: [(neutral_looks("#C98B6B", "fluffy", "#7A5A48"), {"top": "#F7B2C4", "bottom": "#7C8BB0", "shoes": "#F2F2F2"}),
        (neutral_looks("#4A3A3A", "spiky", "#4A3A3A"), {"top": "#9FC3E6", "tie": "#3F4A6B", "bottom": "#3F4A6B"}),
        (neutral_looks("#E3C07A", "long", "#6B8E5A", "#FFE9DC"), {"top": "#C9B8E8", "bottom": "#5B4A5E"}),
        (neutral_looks("#6B5A4E", "messy", "#5A4A3A"), {"top": "#FFFFFF", "vest": "#E9799B", "bottom": "#4E4E5E"})],
    3: [(neutral_looks("#3E3A44", "spiky", "#4A3A3A", "#EBC7A8"), {"top": "#7FB3D5", "apron": "#E9E4D8", "bottom": "#4A5570"}),
        (neutral_looks("#8A6A5A", "messy", "#5A4A3A", "#E8BFA0"), {"top": "#F6C85F", "bottom": "#5E7FB0"}),
        (neutral_looks("#2F2A33", "sleek", "#3A3A4A"), {"top": "#E9E4D8", "scarf": "#E9799B", "bottom": "#4A5570"})],
    4: [(neutral_looks("#7A5A86", "sleek", "#6B4E7A"), {"top": "#C7B299", "bottom": "#5B4A5E", "shoes": "#3E3040"}),
        (neutral_looks("#3E3A44", "long", "#4A3A3A"), {"top": "#8C6A4E", "coat": "#B08A64", "bottom": "#4E4E5E"}),
        (neutral_looks("#C9C3CC", "fluffy", "#5A5A6A", "#F2D6C4"), {"top": "#A8C4DE", "tie": "#7A4E3A", "bottom": "#56607A"})],
}


def customer(place, look=1):
    looks = CUSTOMERS.get(place)
    if not looks:
        raise PaintError(f"job place {place}: places are 1 to 4")
    if not 1 <= look <= len(looks):
        raise PaintError(f"job place {place} has customer looks 1 to {len(looks)}, not {look}")
    face, clothes = looks[look - 1]
    return figure.chibi(0, clothes, "normal", size=CUSTOMER_SIZE, looks=face)
