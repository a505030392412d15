"""Maps every picture name to the code that draws it."""

import re

import figure
import people
import props
import scenes
import ui

# (pattern, drawing function taking the match, relative cost for scheduling)
RULES = [
    (r"bg/(\w+)\.png", lambda m: scenes.background(m.group(1)), 3),
    (r"training/bg_training(\d)\.png", lambda m: scenes.background("training" + m.group(1)), 3),
    (r"still/chara(\d)_(\w+)\.png", lambda m: scenes.still(int(m.group(1)), m.group(2)), 6),
    (r"chara/chara(\d)_body\.png", lambda m: people.body(int(m.group(1))), 2),
    (r"chara/chara(\d)_face_(\w+)\.png", lambda m: people.face(int(m.group(1)), m.group(2)), 1),
    (r"chara/chara(\d)_stand_(\d)\.png", lambda m: people.stand(int(m.group(1)), int(m.group(2))), 2),
    (r"chara/chara(\d)_serif\.png", lambda m: people.serif(int(m.group(1))), 1),
    (r"talk/icon_chara(\d)\.png", lambda m: people.chat_icon(int(m.group(1))), 1),
    (r"room/chara(\d)\.png", lambda m: people.room_chibi(int(m.group(1))), 1),
    (r"room/chara_locked\.png", lambda m: people.room_locked(), 1),
    (r"houseAd/training_chara(\d)\.png", lambda m: people.visitor(int(m.group(1))), 1),
    (r"houseAd/training_chara_default\.png", lambda m: people.visitor(0), 1),
    (r"houseAd/house_ad_(\d+)\.png", lambda m: people.house_ad(int(m.group(1))), 2),
    (r"training/training(\d)_lv(\d+)\.png", lambda m: people.worker(int(m.group(1)), int(m.group(2))), 1),
    (r"training/training(\d)_customer(?:_(\d))?\.png",
     lambda m: people.customer(int(m.group(1)), int(m.group(2) or 1)), 1),
    (r"training/training(\d)_serif\.png", lambda m: props.job_bubble(int(m.group(1))), 1),
    (r"training/training(\d)_option\.png", lambda m: props.job_option(int(m.group(1))), 1),
    (r"item/(\w+)\.png", lambda m: props.item(m.group(1)), 1),
    (r"effect_(\w+)\.png", lambda m: props.effect_icon(m.group(1)), 1),
    (r"effect/(\w+)\.png", lambda m: props.effect_overlay(m.group(1)), 2),
    (r"splash\.png", lambda m: props.splash(), 2),
    (r"twitter_image\.jpg", lambda m: props.share_image(), 2),
]
COMPILED = [(re.compile(p + r"\Z"), fn, cost) for p, fn, cost in RULES]

EFFECT_ICONS = {"heart", "sparkle", "exclaim", "note", "star", "anger"}
EFFECT_OVERLAYS = {"confetti", "fireworks", "letter", "rain", "sakura", "snow", "starry_sky", "steam", "waves"}
ITEMS = {"training_item_immediately_appearance", "training_item_fever", "training_item_2_bonus_5minute",
         "training_item_2_bonus_15minute", "training_item_2_bonus_30minute", "training_item_2_bonus_60minute",
         "training_item_100_money", "training_item_500_money"} | {f"present_item_{n}" for n in range(1, 7)}


def _member(n):
    return str(n) in figure.members()


# Names a rule matches but whose data (a place, a member, an expression, a level) does not exist are
# refused before drawing starts, so the error names the table that asked for them.
CHECKS = {
    r"bg/(\w+)\.png": lambda m: m.group(1) in scenes.scenes(),
    r"training/bg_training(\d)\.png": lambda m: "training" + m.group(1) in scenes.scenes(),
    r"still/chara(\d)_(\w+)\.png": lambda m: f"{m.group(1)}_{m.group(2)}" in scenes.stills(),
    r"chara/chara(\d)_body\.png": lambda m: _member(m.group(1)),
    r"chara/chara(\d)_face_(\w+)\.png": lambda m: _member(m.group(1)) and m.group(2) in figure.EXPRESSIONS,
    r"chara/chara(\d)_stand_(\d)\.png": lambda m: _member(m.group(1)) and 1 <= int(m.group(2)) <= 4,
    r"chara/chara(\d)_serif\.png": lambda m: _member(m.group(1)),
    r"talk/icon_chara(\d)\.png": lambda m: _member(m.group(1)),
    r"room/chara(\d)\.png": lambda m: _member(m.group(1)),
    r"houseAd/training_chara(\d)\.png": lambda m: _member(m.group(1)),
    r"houseAd/house_ad_(\d+)\.png": lambda m: m.group(1) == "1",
    r"training/training(\d)_lv(\d+)\.png": lambda m: 1 <= int(m.group(2)) <= people.JOB_LEVELS.get(int(m.group(1)), 0),
    r"training/training(\d)_customer(?:_(\d))?\.png":
        lambda m: 1 <= int(m.group(2) or 1) <= len(people.CUSTOMERS.get(int(m.group(1)), [])),
    r"training/training(\d)_serif\.png": lambda m: 1 <= int(m.group(1)) <= 4,
    r"training/training(\d)_option\.png": lambda m: m.group(1) in ("2", "3"),
    r"item/(\w+)\.png": lambda m: m.group(1) in ITEMS,
    r"effect_(\w+)\.png": lambda m: m.group(1) in EFFECT_ICONS,
    r"effect/(\w+)\.png": lambda m: m.group(1) in EFFECT_OVERLAYS,
}
CHECKS = {re.compile(p + r"\Z"): fn for p, fn in CHECKS.items()}


def _rule(name):
    for rx, fn, cost in COMPILED:
        m = rx.match(name)
        if m:
            return m, fn, cost
    return None


def paint(name):
    if ui.knows(name):
        return ui.paint(name)
    found = _rule(name)
    if found is None:
        raise LookupError(f"no drawing for \"{name}\"")
    m, fn, _ = found
    return fn(m)


def cost(name):
    if ui.knows(name):
        return 1
    found = _rule(name)
    return found[2] if found else 1


def drawable(name):
    if ui.knows(name):
        return True
    found = _rule(name)
    if found is None:
        return False
    rx = found[0].re
    check = next((fn for c, fn in CHECKS.items() if c.pattern == rx.pattern), None)
    return check is None or bool(check(found[0]))


def unknown(names):
    """Names nothing can draw (checked before any drawing starts)."""
    return sorted(n for n in names if not drawable(n))
