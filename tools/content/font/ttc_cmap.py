"""Which characters a TrueType font (or one font of a collection) has a glyph for.

The rasteriser silently draws the font's empty box for a character it lacks, so the generator
asks the font's own character map (read with fontTools) instead of guessing from the picture.
"""

import io

from fontTools.ttLib import TTFont, TTLibError
from fontTools.ttLib.ttCollection import TTCollection


class FontFileError(Exception):
    pass


def _open_face(path, face_index):
    # Read whole, so that no file stays open when fontTools gives up on a damaged font.
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"ttcf":
        if face_index != 0:
            raise FontFileError("a single font file has only font 0")
        return TTFont(io.BytesIO(data), lazy=True)
    count = len(TTCollection(io.BytesIO(data), lazy=True).fonts)
    if face_index >= count:
        raise FontFileError(f"the collection has {count} fonts, font {face_index} was asked for")
    return TTFont(io.BytesIO(data), fontNumber=face_index, lazy=True)


def mapped_code_points(path, face_index=0):
    """The set of code points that have a real glyph in the font."""
    try:
        font = _open_face(path, face_index)
    except OSError as e:
        raise FontFileError(f"{path}: cannot be read: {e.strerror}") from None
    except FontFileError as e:
        raise FontFileError(f"{path}: {e}") from None
    except (TTLibError, AssertionError, ValueError, IndexError, KeyError) as e:
        raise FontFileError(f"{path}: not a TrueType font or collection ({e or 'cut short'})") from None
    try:
        if "cmap" not in font:
            raise FontFileError(f"{path}: the font has no character map")
        # The best Unicode table: the full one where there is one, so nothing beyond the first
        # plane is missed. A character mapped to glyph 0 (.notdef) has no glyph of its own.
        best = font["cmap"].getBestCmap()
        if best is None:
            raise FontFileError(f"{path}: the font has no Unicode character map")
        notdef = font.getGlyphOrder()[0]
        return {c for c, glyph in best.items() if glyph != notdef}
    except (TTLibError, AssertionError, ValueError, IndexError, KeyError, EOFError) as e:
        raise FontFileError(f"{path}: not a TrueType font or collection ({e or 'cut short'})") from None
    finally:
        font.close()
