"""Which pictures the game needs: read from the content tables, plus the fixed UI atlases.

Every picture is either an image file (at its path under the resources root) or a frame of one atlas.
Each name remembers where it was named, so a name nobody can draw is reported with its table and key.
"""

import os
import plistlib

import ui

EFFECT_ATLAS = "atlases/Effect/effect.plist"
# Pictures the code names as files.
CODE_FILES = {
    "splash.png": "the splash scene",
    "twitter_image.jpg": "the share dialogs",
    "spacer.png": "scale-9 sprites of invisible buttons and the chat edit box",
}


class CatalogError(Exception):
    pass


class Catalog:
    def __init__(self):
        self.files = {}    # path -> where it is named
        self.atlases = {}  # atlas path -> {frame name: where it is named}

    def file(self, path, where):
        self._check(path, where)
        self.files.setdefault(path, where)

    def frame(self, atlas, name, where):
        self._check(name, where)
        self.atlases.setdefault(atlas, {}).setdefault(name, where)

    @staticmethod
    def _check(name, where):
        if not isinstance(name, str) or not name or name.startswith("/") or ".." in name.split("/"):
            raise CatalogError(f"{where}: \"{name}\" is not a relative picture path")

    def frame_atlas(self):
        """frame name -> atlas; a name in two atlases is an error, since the cache keeps one."""
        seen = {}
        for atlas in sorted(self.atlases):
            for name in self.atlases[atlas]:
                if name in seen and seen[name] != atlas:
                    raise CatalogError(f"frame \"{name}\" is in both {seen[name]} and {atlas}")
                seen[name] = atlas
        return seen


def load(resources, name):
    path = os.path.join(resources, "gameInfos", name)
    try:
        with open(path, "rb") as f:
            return plistlib.load(f)
    except FileNotFoundError:
        raise CatalogError(f"{path}: table not found") from None
    except Exception as e:  # plistlib raises several kinds for malformed files
        raise CatalogError(f"{path}: not a readable property list ({e})") from None


def expect(value, kind, where):
    if not isinstance(value, kind):
        names = kind.__name__ if isinstance(kind, type) else "/".join(k.__name__ for k in kind)
        raise CatalogError(f"{where}: expected {names}, got {type(value).__name__}")
    return value


def walk_story(node, where, cat):
    if isinstance(node, dict):
        for k, v in node.items():
            w = f"{where}/{k}"
            if k == "pathBg":
                cat.file(expect(v, str, w), w)
            elif k == "actionSprite":
                expect(v, dict, w)
                kind, path = v.get("type"), v.get("path")
                if kind == "PLIST":
                    cat.frame(EFFECT_ATLAS, expect(path, str, w + "/path"), w + "/path")
                elif kind == "LOCAL":
                    cat.file(expect(path, str, w + "/path"), w + "/path")
            else:
                walk_story(v, w, cat)
    elif isinstance(node, list):
        for i, v in enumerate(node):
            walk_story(v, f"{where}/{i}", cat)


def build(resources):
    cat = Catalog()
    for atlas, frames in ui.ATLASES.items():
        for name in frames:
            cat.frame(atlas, name, f"the {atlas} frame list")
    for name, where in CODE_FILES.items():
        cat.file(name, where)
    for name in ui.FILES:
        cat.file(name, "the screens' backgrounds")

    for n in range(1, 6):
        table = f"Story{n}.plist"
        walk_story(load(resources, table), table, cat)

    chars = expect(load(resources, "Character.plist"), dict, "Character.plist")
    faces = expect(chars.get("facialAxpression", {}), dict, "Character.plist/facialAxpression")
    for cid, record in faces.items():
        w = f"Character.plist/facialAxpression/{cid}"
        expect(record, dict, w)
        atlases = record.get("plistFiles", [])
        for p in expect(atlases, list, w + "/plistFiles"):
            if p not in ui.ATLASES and p != EFFECT_ATLAS:
                raise CatalogError(f"{w}/plistFiles: no frame list is known for \"{p}\"")
        for expr, layers in record.items():
            if expr == "plistFiles":
                continue
            for key, layer in expect(layers, dict, f"{w}/{expr}").items():
                lw = f"{w}/{expr}/{key}"
                path = expect(expect(layer, dict, lw).get("path"), str, lw + "/path")
                if layer.get("type") == "PLIST":
                    target = atlases[0] if atlases else None
                    if target is None:
                        raise CatalogError(f"{lw}: a PLIST layer needs an atlas in plistFiles")
                    cat.frame(target, path, lw + "/path")
                else:
                    cat.file(path, lw + "/path")
    for cid in map(str, range(1, 6)):
        w = f"Character.plist/{cid}"
        entry = expect(chars.get(cid), dict, w)
        atlas = expect(entry.get("plistFilePath"), str, w + "/plistFilePath")
        cat.frame(atlas, expect(entry.get("serifImageName"), str, w + "/serifImageName"), w + "/serifImageName")
        for i, pic in enumerate(expect(entry.get("standingPictures", []), list, w + "/standingPictures")):
            pw = f"{w}/standingPictures/{i}/imagePath"
            cat.frame(atlas, expect(expect(pic, dict, pw).get("imagePath"), str, pw), pw)
        for i, end in enumerate(expect(entry.get("endings", []), list, w + "/endings")):
            ew = f"{w}/endings/{i}/stillPath"
            cat.file(expect(expect(end, dict, ew).get("stillPath"), str, ew), ew)
        cat.frame("atlases/Talk/talk.plist", expect(entry.get("talkIconPath"), str, w + "/talkIconPath"),
                  w + "/talkIconPath")

    training = expect(load(resources, "Training.plist"), dict, "Training.plist")
    for place, rec in sorted(training.items()):
        w = f"Training.plist/{place}"
        expect(rec, dict, w)
        atlas = expect(rec.get("plist"), str, w + "/plist")
        cat.file(expect(rec.get("imgBgPath"), str, w + "/imgBgPath"), w + "/imgBgPath")
        for key in ("imgCustomerPath", "customerSerifPath"):
            cat.frame(atlas, expect(rec.get(key), str, f"{w}/{key}"), f"{w}/{key}")
        for i, frame in enumerate(expect(rec.get("imgCustomerPaths", []), list, w + "/imgCustomerPaths")):
            cw = f"{w}/imgCustomerPaths/{i}"
            cat.frame(atlas, expect(frame, str, cw), cw)
        if "imgOption" in rec:
            ow = w + "/imgOption/imgOptionPath"
            cat.frame(atlas, expect(expect(rec["imgOption"], dict, w).get("imgOptionPath"), str, ow), ow)
        for lv, level in expect(rec.get("levels"), dict, w + "/levels").items():
            lw = f"{w}/levels/{lv}/imgPath"
            cat.frame(atlas, expect(expect(level, dict, lw).get("imgPath"), str, lw), lw)

    items = expect(load(resources, "Item.plist"), list, "Item.plist")
    for i, item in enumerate(items):
        w = f"Item.plist/{i}"
        expect(item, dict, w)
        cat.frame("atlases/Shop/shop.plist", expect(item.get("imgPath"), str, w + "/imgPath"), w + "/imgPath")
        cat.file(expect(item.get("imgDialogPath"), str, w + "/imgDialogPath"), w + "/imgDialogPath")

    house = expect(load(resources, "HouseAd.plist"), dict, "HouseAd.plist")
    for num, entry in house.items():
        w = f"HouseAd.plist/{num}"
        expect(entry, dict, w)
        cat.frame("atlases/houseAd.plist", expect(entry.get("imgFilename"), str, w + "/imgFilename"),
                  w + "/imgFilename")
        for cid, name in expect(entry.get("imgTrainingCharaFilenames", {}), dict, w).items():
            cw = f"{w}/imgTrainingCharaFilenames/{cid}"
            cat.frame("atlases/houseAd.plist", expect(name, str, cw), cw)
        if "imgTrainingCharaFilename" in entry:
            dw = w + "/imgTrainingCharaFilename"
            cat.frame("atlases/houseAd.plist", expect(entry["imgTrainingCharaFilename"], str, dw), dw)

    menu = expect(load(resources, "Menu.plist"), dict, "Menu.plist")
    for tag, entry in menu.items():
        if isinstance(entry, dict) and "enableSpriteFramePath" in entry:
            w = f"Menu.plist/{tag}/enableSpriteFramePath"
            cat.frame("atlases/Menu/menu.plist", expect(entry["enableSpriteFramePath"], str, w), w)

    cat.frame_atlas()
    return cat
