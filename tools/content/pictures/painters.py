"""Maps every picture name to the code that draws it."""

import re

import people
import props
import scenes
import ui

# (pattern, drawing function taking the match, relative cost for scheduling)
RULES = [
    (r"bg/(\w+)\.png", lambda m: scenes.background(m.group(1)), 3),
    (r"training/bg_training(\d)\.png", lambda m: scenes.background("training" + m.group(1)), 3),
    (r"still/chara(\d)_(good|bad)\.png", lambda m: scenes.still(int(m.group(1)), m.group(2)), 6),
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
    (r"training/training(\d)_customer\.png", lambda m: people.customer(int(m.group(1))), 1),
    (r"training/training(\d)_serif\.png", lambda m: props.job_bubble(int(m.group(1))), 1),
    (r"training/training(\d)_option\.png", lambda m: props.job_option(int(m.group(1))), 1),
    (r"item/(\w+)\.png", lambda m: props.item(m.group(1)), 1),
    (r"effect_(\w+)\.png", lambda m: props.effect_icon(m.group(1)), 1),
    (r"effect/(\w+)\.png", lambda m: props.effect_overlay(m.group(1)), 2),
    (r"splash\.png", lambda m: props.splash(), 2),
    (r"twitter_image\.jpg", lambda m: props.share_image(), 2),
]
COMPILED = [(re.compile(p + r"\Z"), fn, cost) for p, fn, cost in RULES]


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


def unknown(names):
    """Names no rule can draw (checked before any drawing starts)."""
    return sorted(n for n in names if not ui.knows(n) and _rule(n) is None)
