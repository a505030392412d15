#!/usr/bin/env python3
"""Makes the web page's content: the boot pack, the pictures, the sounds and the manifest.

The page must not download every picture before the splash, so the content is split:
  - the boot pack (one file): every table, layout, atlas list and font, the subset system font,
    and for each picture only its header (the engine reads nothing else of a picture: its size);
  - assets/: each picture on its own, recompressed as WebP where that is smaller (lossless for
    the glyph pages of the bitmap font, quality 90 for the rest), and each sound as it is;
  - manifest.json: where everything is, with the pictures of the first screens (the splash, the
    loading screen and the menu) first and marked, so the page decodes those before it starts.
"""
import argparse
import io
import json
import os
import re
import shutil
import sys

from PIL import Image

PICTURES = (".png", ".jpg", ".jpeg")
SOUNDS = (".ogg", ".mp3", ".wav")
FIRST_LAYOUTS = ("SplashScene", "LoadingScene", "MenuScene")
LOSSLESS_FOLDERS = ("fonts/",)
LOSSY_QUALITY = 90


def content_files(folders):
    """Relative path -> file, the first folder that has a path winning (the game's search order)."""
    found = {}
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                full = os.path.join(root, name)
                rel = os.path.relpath(full, folder).replace(os.sep, "/")
                if rel.startswith(".") or "/." in rel:
                    continue
                found.setdefault(rel, full)
    return found


def png_header(data):
    """The signature and the IHDR chunk: what gives a PNG's size."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG with an IHDR chunk first")
    return data[:33]


def jpeg_header(data):
    """Every segment up to and including the frame header (SOF), which gives a JPEG's size."""
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            raise ValueError("JPEG segment without a marker")
        marker = data[i + 1]
        length = int.from_bytes(data[i + 2:i + 4], "big")
        end = i + 2 + length
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return data[:end]
        i = end
    raise ValueError("JPEG without a frame header")


def header_of(path, data):
    return png_header(data) if path.lower().endswith(".png") else jpeg_header(data)


def webp_of(path, data):
    image = Image.open(io.BytesIO(data))
    image.load()
    if image.mode not in ("RGB", "RGBA"):
        image = image.convert("RGBA" if "A" in image.getbands() or "transparency" in image.info else "RGB")
    out = io.BytesIO()
    if path.startswith(LOSSLESS_FOLDERS):
        image.save(out, "WEBP", lossless=True, method=6)
    else:
        image.save(out, "WEBP", quality=LOSSY_QUALITY, method=6, alpha_quality=100)
    return out.getvalue()


def first_pictures(files, read):
    """Pictures the first screens' layouts name, the atlases they use, and the font's pages."""
    names = set()
    texts = []
    for layout in FIRST_LAYOUTS:
        path = "layouts/%s.json" % layout
        if path in files:
            texts.append(read(path).decode("utf-8", "replace"))
    for text in texts:
        for m in re.finditer(r'"([^"]+\.(?:png|jpg|plist))"', text):
            names.add(m.group(1))
    first = set()
    for name in names:
        candidates = [name] + [p for p in files if p.endswith("/" + name)]
        for c in candidates:
            if c in files and c.endswith(".plist"):
                first.add(c[:-len(".plist")] + ".png")
            elif c in files:
                first.add(c)
    first.update(p for p in files if p.startswith("fonts/") and p.endswith(PICTURES))
    first.update(p for p in files if p.count("/") == 0 and p.endswith(PICTURES) and "splash" in p)
    return first


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--content", action="append", required=True, help="content folder, in search order")
    ap.add_argument("--system-font", required=True, help="the subset TrueType font, as fonts/system.ttf")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    files = content_files(args.content)
    read = lambda rel: open(files[rel], "rb").read()
    first = first_pictures(files, read)
    assets = os.path.join(args.out, "assets")
    if os.path.isdir(assets):
        shutil.rmtree(assets)
    boot = bytearray()
    boot_files, pictures, sounds = [], [], {}
    original_bytes = 0

    def add_boot(rel, data):
        boot_files.append([rel, len(boot), len(data)])
        boot.extend(data)

    for rel in sorted(files):
        data = read(rel)
        lower = rel.lower()
        if lower.endswith(PICTURES):
            add_boot(rel, header_of(rel, data))
            webp = webp_of(rel, data)
            small, ext = (webp, ".webp") if len(webp) < len(data) else (data, os.path.splitext(rel)[1])
            url = "assets/" + os.path.splitext(rel)[0] + ext
            os.makedirs(os.path.dirname(os.path.join(args.out, url)), exist_ok=True)
            open(os.path.join(args.out, url), "wb").write(small)
            pictures.append({"path": rel, "url": url, "bytes": len(small), "first": rel in first})
            original_bytes += len(data)
        elif lower.endswith(SOUNDS):
            url = "assets/" + rel
            os.makedirs(os.path.dirname(os.path.join(args.out, url)), exist_ok=True)
            shutil.copyfile(files[rel], os.path.join(args.out, url))
            sounds[rel] = url
        else:
            add_boot(rel, data)
    add_boot("fonts/system.ttf", open(args.system_font, "rb").read())
    # The first screens' pictures lead, so the background fetching brings them first too.
    pictures.sort(key=lambda p: (not p["first"], p["path"]))
    open(os.path.join(args.out, "boot.pack"), "wb").write(boot)
    manifest = {
        "boot": {"url": "boot.pack", "bytes": len(boot), "files": boot_files},
        "pictures": pictures,
        "sounds": sounds,
    }
    with open(os.path.join(args.out, "manifest.json"), "w") as f:
        json.dump(manifest, f, ensure_ascii=False, separators=(",", ":"))
    webp_total = sum(p["bytes"] for p in pictures)
    print("pack_page: boot pack %d bytes (%d files); pictures %d bytes as sent, %d as built; %d first"
          % (len(boot), len(boot_files), webp_total, original_bytes, sum(p["first"] for p in pictures)))


if __name__ == "__main__":
    sys.exit(main())
