// Bitmap-font (.fnt) parser on arbitrary bytes: it must never crash, give either a font or an
// error that names the source and line, and whatever it accepts must be safe to draw from. The
// same bytes, read as text, are laid out in the font so line breaking meets odd glyphs too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/nodes/TextLayout.h"
#include "engine/textures/BitmapFont.h"

namespace {

[[noreturn]] void failWith(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// A page may be any name beside the font or below it: no absolute path, no backslash and no ".."
// as a whole path component ("test_0..ng" is a fine file name).
bool leavesTheFolder(const std::string& file) {
    if (file.empty() || file[0] == '/' || file.find('\\') != std::string::npos) return true;
    size_t start = 0;
    for (;;) {
        size_t slash = file.find('/', start);
        std::string part = file.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return true;
        if (slash == std::string::npos) return false;
        start = slash + 1;
    }
}

void checkFont(const engine::BitmapFont& font) {
    if (font.getLineHeight() <= 0) failWith("accepted a line height of zero or less", "");
    if (font.getPageCount() < 1) failWith("accepted a font without pages", "");
    for (int p = 0; p < font.getPageCount(); ++p) {
        const std::string& file = font.getPageFile(p);
        if (leavesTheFolder(file)) failWith("accepted a page outside the font's folder", file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::BitmapFont::ParseResult r = engine::BitmapFont::parse(input, "fuzz.fnt");
    if (r.ok() == (r.font == nullptr)) failWith("a result must hold a font or an error", r.error);
    if (!r.ok() && r.error.rfind("fuzz.fnt:", 0) != 0) failWith("error does not name the source", r.error);
    if (r.font) checkFont(*r.font);

    std::u32string text = engine::decodeUtf8(input);
    std::vector<engine::GlyphBox> boxes(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const engine::BitmapGlyph* g = r.font ? r.font->getGlyph(text[i]) : nullptr;
        if (g) {
            if (g->page >= r.font->getPageCount() || g->x + g->width > r.font->getScaleW() ||
                g->y + g->height > r.font->getScaleH())
                failWith("accepted a glyph outside its page", std::to_string(uint32_t(text[i])));
            boxes[i].advance = float(g->xadvance);
            boxes[i].picture =
                engine::Rect(float(g->xoffset), float(g->yoffset), float(g->width), float(g->height));
            if (i > 0) boxes[i].kerningBefore = float(r.font->getKerning(text[i - 1], text[i]));
        } else {
            boxes[i].advance = float(text[i] % 23);
        }
    }
    engine::TextLayoutOptions options;
    options.lineHeight = r.font ? float(r.font->getLineHeight()) : 20;
    options.maxLineWidth = size ? float(data[0] % 64) : 0;
    options.breakWithoutSpace = size > 1 && (data[1] & 1);
    options.hAlign = static_cast<engine::TextHAlignment>(size > 2 ? data[2] % 3 : 0);
    engine::TextLayoutResult layout = engine::layoutText(text, boxes, options);
    if (layout.characters.size() != text.size()) failWith("layout lost characters", "");
    for (const auto& c : layout.characters)
        if (c.placed && (c.line < 0 || c.line >= layout.lineCount))
            failWith("a character on a line that is not there", "");
    return 0;
}
