#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture;

// One glyph of a bitmap font: its picture on a page (pixels, top-left origin), where the
// picture sits relative to the pen (xoffset right, yoffset down from the top of the line) and
// how far the pen moves on.
struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

// An AngelCode bitmap font in the text .fnt format: "info", "common", "page", "char" and
// "kerning" lines of key=value fields. Page pictures lie beside the font file.
class BitmapFont : public Ref {
public:
    struct ParseResult {
        RefPtr<BitmapFont> font;
        // "<source>:<line>: <tag>: what was expected" when the text cannot be used.
        std::string error;
        bool ok() const { return error.empty(); }
    };

    // Never throws; any input gives a font or an error.
    static ParseResult parse(std::string_view text, const std::string& sourceName);
    // Reads the file through FileUtils; the font remembers its resolved path for its pages.
    static ParseResult load(const std::string& name);

    // The resolved file path; empty for a font parsed from memory.
    const std::string& getPath() const { return path_; }
    // The size the font was made at ("info size"); the line height when the file omits it.
    int getFontSize() const { return fontSize_; }
    int getLineHeight() const { return lineHeight_; }
    // Distance from the top of a line to the baseline.
    int getBase() const { return base_; }
    int getScaleW() const { return scaleW_; }
    int getScaleH() const { return scaleH_; }
    int getPageCount() const { return static_cast<int>(pages_.size()); }
    const std::string& getPageFile(int page) const { return pages_.at(static_cast<size_t>(page)); }
    // The page picture's path beside the font file.
    std::string getPagePath(int page) const;
    // The page's texture from the texture cache; null (logged there) when it cannot be loaded.
    Texture* getPageTexture(int page) const;

    const BitmapGlyph* getGlyph(char32_t c) const;
    size_t getGlyphCount() const { return glyphs_.size(); }
    // Extra pen movement between the pair, in pixels (0 when the font has none).
    int getKerning(char32_t first, char32_t second) const;

private:
    friend class BitmapFontParser;
    BitmapFont() = default;

    std::string path_;
    int fontSize_ = 0, lineHeight_ = 0, base_ = 0, scaleW_ = 0, scaleH_ = 0;
    std::vector<std::string> pages_;
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kernings_;
};

}  // namespace engine
