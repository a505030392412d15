#!/usr/bin/env python3
"""Packs pictures into one texture and writes its sprite-frame list (texture-atlas format 2).

Frames are never rotated or trimmed. Each frame keeps `extrude` copies of its edge pixels around it,
so filtering at the frame's border samples its own colour, and `padding` empty pixels separate one
frame's extruded border from the next. Output depends only on the input pictures and names.

Use as a module (`pack`, `write_atlas`) or from the command line:
    atlas.py OUT.plist NAME=PICTURE.png [NAME=PICTURE.png ...]
"""

import os
import plistlib
import sys

from PIL import Image

MAX_SIZE = 2048
PADDING = 2
EXTRUDE = 1


class AtlasError(Exception):
    pass


def _skyline_pack(cells, width):
    """Bottom-left skyline packing of (name, w, h) cells into a strip `width` wide.

    Returns ({name: (x, y)}, used height) or None when a cell is wider than the strip.
    """
    skyline = [(0, 0, width)]  # segments (x, y, w), left to right, covering the whole strip
    placed = {}
    used = 0
    for name, w, h in cells:
        if w > width:
            return None
        best = None
        for i, (x, _, _) in enumerate(skyline):
            if x + w > width:
                break
            # The cell rests on the highest segment under its span.
            top, left, j = 0, w, i
            while left > 0:
                top = max(top, skyline[j][1])
                left -= skyline[j][2]
                j += 1
            key = (top + h, x)
            if best is None or key < best[0]:
                best = (key, x, top)
        _, x, y = best
        placed[name] = (x, y)
        used = max(used, y + h)
        new = [(x, y + h, w)]
        for sx, sy, sw in skyline:
            end = sx + sw
            if end <= x or sx >= x + w:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if end > x + w:
                new.append((x + w, sy, end - x - w))
        # Neighbours of equal height merge, so later cells see wide flat segments.
        skyline = []
        for seg in sorted(new):
            if skyline and skyline[-1][1] == seg[1]:
                skyline[-1] = (skyline[-1][0], seg[1], skyline[-1][2] + seg[2])
            else:
                skyline.append(seg)
    return placed, used


def _tight(v):
    """Heights are tight, rounded up to a multiple of 4 so rows of the texture stay aligned."""
    return (v + 3) // 4 * 4


def pack(frames, padding=PADDING, extrude=EXTRUDE, max_size=MAX_SIZE):
    """Places frames given as {name: (w, h)}.

    Returns (atlas_w, atlas_h, {name: (x, y)}) with a power-of-two width and a tight height (a
    multiple of 4), the frame's own pixels at (x, y). Raises AtlasError when the frames do not fit in max_size x max_size.
    """
    if not frames:
        raise AtlasError("an atlas needs at least one frame")
    border = padding + 2 * extrude
    cells = []
    for name in sorted(frames):
        w, h = frames[name]
        if w <= 0 or h <= 0:
            raise AtlasError(f"frame \"{name}\" has an empty size {w} x {h}")
        cells.append((name, w + border, h + border))
    # Tall cells first, then wide ones; the name breaks ties so the layout is deterministic.
    cells.sort(key=lambda c: (-c[2], -c[1], c[0]))
    biggest = max(cells, key=lambda c: max(c[1], c[2]))
    if biggest[1] - padding > max_size or biggest[2] - padding > max_size:
        raise AtlasError(f"frame \"{biggest[0]}\" ({frames[biggest[0]][0]} x {frames[biggest[0]][1]}) "
                         f"is larger than the largest texture {max_size} x {max_size}")
    best = None
    width = 64
    while width <= max_size:
        # The last cell of a row needs no padding after it: the strip is one padding wider.
        result = _skyline_pack(cells, width + padding)
        if result is not None:
            placed, used = result
            height = _tight(max(used - padding, 1))
            if height <= max_size:
                key = (width * height, abs(width - height), width)
                if best is None or key < best[0]:
                    best = (key, width, height, placed)
        width *= 2
    if best is None:
        total = sum(w * h for w, h in frames.values())
        raise AtlasError(f"{len(frames)} frames ({total} pixels) do not fit in one "
                         f"{max_size} x {max_size} texture: split the atlas")
    _, width, height, placed = best
    return width, height, {n: (x + extrude, y + extrude) for n, (x, y) in placed.items()}


def _extrude(sheet, picture, x, y, extrude):
    w, h = picture.size
    sheet.paste(picture, (x, y))
    for i in range(1, extrude + 1):
        sheet.paste(picture.crop((0, 0, w, 1)), (x, y - i))
        sheet.paste(picture.crop((0, h - 1, w, h)), (x, y + h - 1 + i))
    column_left = sheet.crop((x, y - extrude, x + 1, y + h + extrude))
    column_right = sheet.crop((x + w - 1, y - extrude, x + w, y + h + extrude))
    for i in range(1, extrude + 1):
        sheet.paste(column_left, (x - i, y - extrude))
        sheet.paste(column_right, (x + w - 1 + i, y - extrude))


def property_list(texture_name, size, frames, placed):
    """The format-2 property list of a packed atlas as a dictionary."""
    entries = {}
    for name in sorted(frames):
        w, h = frames[name]
        x, y = placed[name]
        entries[name] = {
            "frame": f"{{{{{x},{y}}},{{{w},{h}}}}}",
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": f"{{{{0,0}},{{{w},{h}}}}}",
            "sourceSize": f"{{{w},{h}}}",
        }
    return {
        "frames": entries,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture_name,
            "size": f"{{{size[0]},{size[1]}}}",
            "textureFileName": texture_name,
        },
    }


def write_atlas(plist_path, pictures, padding=PADDING, extrude=EXTRUDE, max_size=MAX_SIZE):
    """Packs {frame name: RGBA picture} into plist_path and the PNG beside it; returns (w, h)."""
    sizes = {name: pic.size for name, pic in pictures.items()}
    try:
        width, height, placed = pack(sizes, padding, extrude, max_size)
    except AtlasError as e:
        raise AtlasError(f"{plist_path}: {e}") from None
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name in sorted(pictures):
        _extrude(sheet, pictures[name].convert("RGBA"), *placed[name], extrude)
    base = os.path.splitext(os.path.basename(plist_path))[0]
    texture_name = base + ".png"
    os.makedirs(os.path.dirname(os.path.abspath(plist_path)), exist_ok=True)
    sheet.save(os.path.join(os.path.dirname(os.path.abspath(plist_path)), texture_name))
    with open(plist_path, "wb") as f:
        plistlib.dump(property_list(texture_name, (width, height), sizes, placed), f, sort_keys=True)
    return width, height


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    pictures = {}
    for arg in argv[2:]:
        name, sep, path = arg.partition("=")
        if not sep or not name or not path:
            print(f"atlas.py: \"{arg}\": expected NAME=PICTURE.png", file=sys.stderr)
            return 2
        if name in pictures:
            print(f"atlas.py: frame \"{name}\" given twice", file=sys.stderr)
            return 2
        try:
            pictures[name] = Image.open(path).convert("RGBA")
        except OSError as e:
            print(f"atlas.py: {path}: cannot read the picture ({e})", file=sys.stderr)
            return 1
    try:
        w, h = write_atlas(argv[1], pictures)
    except AtlasError as e:
        print(f"atlas.py: {e}", file=sys.stderr)
        return 1
    print(f"{argv[1]}: {len(pictures)} frames in {w} x {h}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
