/*
 * Measures glyphs with FreeType, renders them and packs their pictures into atlas textures.
 * create() opens a face at one fixed size; getGlyph() then renders a character the first time it
 * is asked for, place() finds it room on the last page, and later calls answer from the glyph map.
 * Characters the main face lacks are looked up in a symbol face opened on first need. The faces
 * belong to the FontMetrics object, which also shares ownership of the FreeType library they
 * depend on.
 */
#include "engine/textures/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>
#include <cmath>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr int kFirstPageSide = 256;
constexpr int kMaxPageSide = 2048;
// Empty pixels kept to the right of and below each glyph, so that neighbours on a page do not
// touch.
constexpr int kPadding = 1;
constexpr float kMaxPixelSize = 512;

// Installed by Debian's CJK font packages; the first one present is the fallback.
const char* const kKnownCjkFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// Monochrome fonts with emoji and symbols, for the characters the CJK font lacks.
const char* const kKnownSymbolFonts[] = {
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
};

std::string& symbolFile() {
    static std::string file;
    return file;
}

std::string& fallbackFile() {
    static std::string file;
    return file;
}

// Follows symbolic links, so a link to a font file counts; folders do not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// FreeType's 26.6 fixed point counts 64ths of a pixel: 800 is 12.5 pixels.
float from26_6(FT_Pos v) {
    return static_cast<float>(v) / 64.0f;
}

}  // namespace

// One FreeType library shared by the open fonts; it closes after the last of them.
struct FontMetrics::Library {
    FT_Library ft = nullptr;
    Library() {
        if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    }
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
    static std::shared_ptr<Library> shared() {
        // A weak pointer, so this static does not keep the library open; once the last font is
        // gone, the next call starts a new one.
        static std::weak_ptr<Library> current;
        auto lib = current.lock();
        if (!lib) {
            lib = std::make_shared<Library>();
            current = lib;
        }
        return lib;
    }
};

// The faces must be closed while the library is still open. This body runs before the members are
// destroyed, so library_ is still held here.
FontMetrics::~FontMetrics() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (symbols_) FT_Done_Face(static_cast<FT_Face>(symbols_));
}

RefPtr<FontMetrics> FontMetrics::create(const std::string& fontFile, float pixelSize, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = fontFile + ": " + why;
        return RefPtr<FontMetrics>();
    };
    // The negated test also refuses NaN.
    if (!(pixelSize > 0 && pixelSize <= kMaxPixelSize))
        return fail("font size " + std::to_string(pixelSize) + " is outside 0 to " +
                    std::to_string(int(kMaxPixelSize)));
    if (!isRegularFile(fontFile)) return fail("font file not found");
    auto library = Library::shared();
    if (!library->ft) return fail("FreeType could not start");
    FT_Face face = nullptr;
    // Index 0 takes the first font of the file, which matters for .ttc collections.
    if (FT_New_Face(library->ft, fontFile.c_str(), 0, &face) != 0)
        return fail("not a font FreeType can read");
    // At 72 dpi one point is one pixel, so the size in 64ths of a point is the pixel size times
    // 64: 12.5 becomes 800. Until the face is handed to the object below, a failure has to close
    // it here.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72) != 0) {
        FT_Done_Face(face);
        return fail("cannot be set to size " + std::to_string(pixelSize));
    }
    RefPtr<FontMetrics> m(new FontMetrics());
    m->library_ = std::move(library);
    m->face_ = face;
    m->file_ = fontFile;
    m->pixelSize_ = pixelSize;
    m->lineHeight_ = from26_6(face->size->metrics.height);
    m->ascender_ = from26_6(face->size->metrics.ascender);
    m->descender_ = from26_6(face->size->metrics.descender);
    return m;
}

void FontMetrics::setFallbackFontFile(const std::string& path) {
    fallbackFile() = path;
}
std::string FontMetrics::getFallbackFontFile() {
    return fallbackFile();
}

// Tries the named file, then the fallback that was set, then the known system fonts in order. An
// empty name skips the first step and so gives the fallback itself; an empty result means no font
// was found.
std::string FontMetrics::resolveFontFile(const std::string& fontName) {
    if (!fontName.empty()) {
        std::string path = FileUtils::getInstance().fullPathForFilename(fontName);
        if (isRegularFile(path)) return path;
    }
    if (isRegularFile(fallbackFile())) return fallbackFile();
    for (const char* known : kKnownCjkFonts)
        if (isRegularFile(known)) return known;
    return {};
}

void FontMetrics::setSymbolFontFile(const std::string& path) {
    symbolFile() = path;
}

std::string FontMetrics::resolveSymbolFontFile() {
    if (isRegularFile(symbolFile())) return symbolFile();
    for (const char* known : kKnownSymbolFonts)
        if (isRegularFile(known)) return known;
    return {};
}

// Returns the face to use for c and sets index to the glyph's number within that face. The two
// belong together: the same index in the other face is a different glyph. Index 0 is FreeType's
// "not in this font".
void* FontMetrics::faceFor(char32_t c, unsigned& index) {
    index = FT_Get_Char_Index(static_cast<FT_Face>(face_), static_cast<FT_ULong>(c));
    if (index != 0) return face_;
    if (!symbolsTried_) {
        // Set before the attempt, so a missing or unreadable symbol font is tried only once. A
        // symbol file set after this point does not reach this object.
        symbolsTried_ = true;
        std::string file = resolveSymbolFontFile();
        FT_Face face = nullptr;
        // The main font's own file is skipped, since it has just been found to lack the character.
        if (!file.empty() && file != file_ && FT_New_Face(library_->ft, file.c_str(), 0, &face) == 0) {
            if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize_ * 64)), 72, 72) == 0)
                symbols_ = face;
            else
                FT_Done_Face(face);
        }
    }
    if (symbols_) {
        unsigned other = FT_Get_Char_Index(static_cast<FT_Face>(symbols_), static_cast<FT_ULong>(c));
        if (other != 0) {
            index = other;
            return symbols_;
        }
    }
    return face_;  // its "missing glyph"
}

const GlyphMetrics& FontMetrics::getGlyph(char32_t c) {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    // The entry is made before rendering, so a glyph that fails to load stays cached with its
    // default metrics and is not tried again.
    GlyphMetrics& g = glyphs_[c];
    unsigned index = 0;
    FT_Face face = static_cast<FT_Face>(faceFor(c, index));
    // Outlines, not the embedded bitmaps some CJK fonts carry, so every size measures alike.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return g;
    // FreeType reuses this slot for the next glyph loaded in the face, so everything needed is
    // copied out now.
    FT_GlyphSlot slot = face->glyph;
    g.advance = from26_6(slot->advance.x);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A space ends here: it has an advance but no pixels, so it takes no room in the atlas.
    if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are pitch bytes apart, which can differ from the width.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // White pixels with the coverage in alpha leave the text's colour to whoever draws
            // them.
            px[0] = px[1] = px[2] = 255;
            px[3] = row[x];
        }
    }
    g.width = w;
    g.height = h;
    place(g, w, h, rgba);
    return g;
}

// Packs the picture in shelves: glyphs go left to right, and a new shelf starts below the tallest
// glyph of the last one. When the page is full it is doubled, from 256 up to 2048 pixels a side,
// and after that a new page is added. Each pass of the loop places the glyph, grows the page or
// adds one, and the size check above the loop ensures that it ends.
void FontMetrics::place(GlyphMetrics& g, int w, int h, const std::vector<uint8_t>& rgba) {
    if (w + kPadding > kMaxPageSide || h + kPadding > kMaxPageSide)
        return;  // cannot occur below kMaxPixelSize
    for (;;) {
        if (pages_.empty()) {
            Page p;
            p.texture =
                Texture::createFromPixels(kFirstPageSide, kFirstPageSide,
                                          std::vector<uint8_t>(size_t(kFirstPageSide) * kFirstPageSide * 4));
            pages_.push_back(std::move(p));
        }
        Page& p = pages_.back();
        Texture& t = *p.texture;
        int pw = t.getPixelsWide(), ph = t.getPixelsHigh();
        int x = p.shelfX, y = p.shelfY, shelfH = p.shelfHeight;
        // With shelfX at 250 on a page 256 wide, a glyph 10 wide would need 250 + 10 + 1 = 261, so
        // it moves to the next shelf. The page's own shelf fields change only once the glyph is
        // placed, so a failed try leaves them as they were.
        if (x + w + kPadding > pw) {  // next shelf
            x = 0;
            y += shelfH;
            shelfH = 0;
        }
        if (x + w + kPadding <= pw && y + h + kPadding <= ph) {
            t.updatePixels(x, y, w, h, rgba.data());
            g.page = static_cast<int>(pages_.size()) - 1;
            g.atlasRect = Rect(float(x), float(y), float(w), float(h));
            p.shelfX = x + w + kPadding;
            p.shelfY = y;
            p.shelfHeight = std::max(shelfH, h + kPadding);
            return;
        }
        if (pw < kMaxPageSide) {
            // Growing keeps every placed glyph where it is, so letters already made stay valid.
            int nw = pw * 2, nh = ph * 2;
            std::vector<uint8_t> grown(size_t(nw) * size_t(nh) * 4);
            // Rows are copied one by one because each starts at a new offset in the wider page;
            // the added area stays transparent. Positions in pixels survive, but texture
            // coordinates scaled by the page size must be worked out again after this.
            const std::vector<uint8_t>& old = *t.getPixels();
            for (int row = 0; row < ph; ++row)
                std::copy_n(&old[size_t(row) * size_t(pw) * 4], size_t(pw) * 4,
                            &grown[size_t(row) * size_t(nw) * 4]);
            t.updatePixels(nw, nh, std::move(grown));
            continue;
        }
        Page fresh;
        fresh.texture =
            Texture::createFromPixels(kFirstPageSide, kFirstPageSide,
                                      std::vector<uint8_t>(size_t(kFirstPageSide) * kFirstPageSide * 4));
        pages_.push_back(std::move(fresh));
    }
}

// Gives the extra pen movement in pixels, often negative. Pairs whose characters come from
// different faces get 0, as do fonts without a kerning table.
float FontMetrics::getKerning(char32_t left, char32_t right) {
    unsigned l = 0, r = 0;
    FT_Face face = static_cast<FT_Face>(faceFor(left, l));
    // Kerning pairs exist only within one font.
    if (faceFor(right, r) != face || !FT_HAS_KERNING(face)) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, l, r, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return from26_6(delta.x);
}

// The texture stays owned by the page. Growing updates the same Texture object, so a pointer taken
// earlier still leads to the current page.
Texture* FontMetrics::getAtlasTexture(int page) const {
    if (page < 0 || page >= static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<size_t>(page)].texture.get();
}

}  // namespace engine
