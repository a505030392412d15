#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/textures/Texture.h"

namespace engine {

// Where one glyph of a TrueType font sits and where its picture lies in the glyph atlas.
// Pixel values, y down from the baseline for the picture's top (bearingY up, as FreeType gives).
struct GlyphMetrics {
    float advance = 0;
    int bearingX = 0, bearingY = 0;
    int width = 0, height = 0;
    int page = 0;
    // The picture in the atlas page (pixels, top-left origin); empty for blank glyphs.
    Rect atlasRect;
};

// A TrueType/OpenType font at one pixel size, measured and drawn through FreeType. Glyph
// pictures are rasterised on first use into in-memory atlas textures (white, coverage in
// alpha), so system-font text is drawn from textures exactly where it was measured. A character
// the font lacks (an emoji in typed chat) is taken from the symbol font, when one is installed,
// drawn in the text's colour like the rest. Main thread only.
class FontMetrics : public Ref {
public:
    ~FontMetrics() override;

    // The font file at a size (pixels per em); null with `error` naming the file when FreeType
    // cannot open it.
    static RefPtr<FontMetrics> create(const std::string& fontFile, float pixelSize,
                                      std::string* error = nullptr);

    // A name that is a file under the search paths is used as is; any other name (such as
    // "HiraKaku-W3" or "Helvetica") means the fallback font: the one set below, else the first
    // installed CJK font of a short list. Empty when there is none.
    static std::string resolveFontFile(const std::string& fontName);
    static void setFallbackFontFile(const std::string& path);
    static std::string getFallbackFontFile();
    // The font for characters the chosen one lacks: the one set here, else the first installed
    // of a short list (Debian's Symbola). Empty when there is none.
    static std::string resolveSymbolFontFile();
    static void setSymbolFontFile(const std::string& path);

    const std::string& getFontFile() const { return file_; }
    float getPixelSize() const { return pixelSize_; }
    float getLineHeight() const { return lineHeight_; }
    float getAscender() const { return ascender_; }
    float getDescender() const { return descender_; }

    // Metrics of a character (the font's "missing glyph" when it has none). Never null.
    const GlyphMetrics& getGlyph(char32_t c);
    float getKerning(char32_t left, char32_t right);
    // The atlas page a glyph's picture is on; null before any picture is made.
    Texture* getAtlasTexture(int page) const;
    int getAtlasPageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Library;
    struct Page {
        RefPtr<Texture> texture;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    FontMetrics() = default;
    // The face that has the character (the symbol font's when only it has it) and its index.
    void* faceFor(char32_t c, unsigned& index);
    void place(GlyphMetrics& g, int w, int h, const std::vector<uint8_t>& rgba);

    std::shared_ptr<Library> library_;
    void* face_ = nullptr;     // FT_Face, kept out of this header
    void* symbols_ = nullptr;  // FT_Face of the symbol font, opened on the first character missing
    bool symbolsTried_ = false;
    std::string file_;
    float pixelSize_ = 0, lineHeight_ = 0, ascender_ = 0, descender_ = 0;
    std::unordered_map<char32_t, GlyphMetrics> glyphs_;
    std::vector<Page> pages_;
};

}  // namespace engine
