"""Which characters a TrueType font (or one font of a collection) has a glyph for.

The rasteriser silently draws the font's empty box for a character it lacks, so the generator
asks the font's own character map instead of guessing from the picture.
"""

import struct


class FontFileError(Exception):
    pass


def _u16(data, off):
    return struct.unpack_from(">H", data, off)[0]


def _u32(data, off):
    return struct.unpack_from(">I", data, off)[0]


def _table_offsets(data, face_index):
    if data[:4] == b"ttcf":
        count = _u32(data, 8)
        if face_index >= count:
            raise FontFileError(f"the collection has {count} fonts, font {face_index} was asked for")
        base = _u32(data, 12 + 4 * face_index)
    else:
        if face_index != 0:
            raise FontFileError("a single font file has only font 0")
        base = 0
    num_tables = _u16(data, base + 4)
    tables = {}
    for i in range(num_tables):
        rec = base + 12 + 16 * i
        tag = data[rec:rec + 4].decode("latin-1")
        tables[tag] = (_u32(data, rec + 8), _u32(data, rec + 12))
    return tables


def _format4(data, off):
    seg_count = _u16(data, off + 6) // 2
    ends = off + 14
    starts = ends + 2 * seg_count + 2
    deltas = starts + 2 * seg_count
    range_offsets = deltas + 2 * seg_count
    mapped = set()
    for s in range(seg_count):
        end = _u16(data, ends + 2 * s)
        start = _u16(data, starts + 2 * s)
        delta = _u16(data, deltas + 2 * s)
        ro_pos = range_offsets + 2 * s
        ro = _u16(data, ro_pos)
        for c in range(start, min(end, 0xFFFE) + 1):
            if ro == 0:
                glyph = (c + delta) & 0xFFFF
            else:
                glyph = _u16(data, ro_pos + ro + 2 * (c - start))
                if glyph:
                    glyph = (glyph + delta) & 0xFFFF
            if glyph:
                mapped.add(c)
    return mapped


def _format12(data, off):
    groups = _u32(data, off + 12)
    mapped = set()
    for g in range(groups):
        rec = off + 16 + 12 * g
        start, end, first_glyph = struct.unpack_from(">III", data, rec)
        for c in range(start, end + 1):
            if first_glyph + (c - start):
                mapped.add(c)
    return mapped


def mapped_code_points(path, face_index=0):
    """The set of code points that have a real glyph in the font."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise FontFileError(f"{path}: cannot be read: {e.strerror}") from None
    try:
        tables = _table_offsets(data, face_index)
        if "cmap" not in tables:
            raise FontFileError("the font has no character map")
        cmap, _ = tables["cmap"]
        subtables = {}
        for i in range(_u16(data, cmap + 2)):
            rec = cmap + 4 + 8 * i
            platform, encoding = _u16(data, rec), _u16(data, rec + 2)
            subtables[(platform, encoding)] = cmap + _u32(data, rec + 4)
        # Full Unicode tables first; the 16-bit ones miss characters beyond the first plane.
        for key in ((3, 10), (0, 4), (0, 6), (3, 1), (0, 3), (0, 0), (0, 1)):
            if key in subtables:
                off = subtables[key]
                fmt = _u16(data, off)
                if fmt == 12:
                    return _format12(data, off)
                if fmt == 4:
                    return _format4(data, off)
        raise FontFileError("the font has no Unicode character map of format 4 or 12")
    except (struct.error, IndexError):
        raise FontFileError(f"{path}: not a TrueType font or collection (cut short)") from None
    except FontFileError as e:
        raise FontFileError(f"{path}: {e}") from None
