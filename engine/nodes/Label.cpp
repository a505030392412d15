/*
 * Turns text into one sprite per visible character. The font, text and layout setters store their
 * value and go through updateContent, which measures the characters, has layoutText place them and
 * then brings the letter sprites in line with the result. The code points, glyph boxes, letter
 * sources, placed characters and letters_ share one index, so entry i means the same character in
 * all of them. A text change throws the old sprites away; other changes reuse those still
 * attached.
 */
#include "engine/nodes/Label.h"

#include <cstdio>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/textures/FontCache.h"

namespace engine {

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

RefPtr<Label> Label::create() {
    return RefPtr<Label>(new Label());
}

// Alignment and width are written straight to the fields, so no layout runs for them; the
// setString call then builds the letters. If the font fails to load, the label is still returned
// and keeps its text, but has no letters.
RefPtr<Label> Label::createWithBitmapFont(const std::string& fntFile, const std::string& text,
                                          TextHAlignment hAlign, float maxLineWidth) {
    auto l = create();
    l->hAlign_ = hAlign;
    l->maxLineWidth_ = maxLineWidth;
    l->setBitmapFontFile(fntFile);
    l->setString(text);
    return l;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextHAlignment hAlign,
                                          TextVAlignment vAlign) {
    auto l = create();
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->dimensions_ = dimensions;
    // The kind must be System before setSystemFontSize, which otherwise stores the size without
    // loading a font. Writing the name directly avoids loading the font at the default size first.
    l->kind_ = FontKind::System;
    l->systemFontName_ = fontName;
    l->setSystemFontSize(fontSize);
    l->setString(text);
    return l;
}

// --- font -------------------------------------------------------------------------------------

bool Label::setBitmapFontFile(const std::string& fntFile) {
    // The kind becomes Bitmap even when loading fails. With a null font, measure finds no
    // pictures, so updateContent removes the letters of the previous font.
    fntFile_ = fntFile;
    kind_ = FontKind::Bitmap;
    bmFont_ = FontCache::getInstance().getBitmapFont(fntFile);
    updateContent(false);
    return bmFont_ != nullptr;
}

void Label::setBitmapFontSize(float size) {
    // Negative sizes and NaN fail the comparison and become 0, the size the font was made at.
    bitmapFontSize_ = size > 0 ? size : 0;
    updateContent(false);
}

void Label::setSystemFontName(const std::string& name) {
    systemFontName_ = name;
    kind_ = FontKind::System;
    systemFont_ = FontCache::getInstance().getSystemFont(systemFontName_, systemFontSize_);
    updateContent(false);
}

void Label::setSystemFontSize(float size) {
    systemFontSize_ = size;
    // With another font kind the size is just remembered, and setSystemFontName uses it when it
    // switches over.
    if (kind_ != FontKind::System) return;
    systemFont_ = FontCache::getInstance().getSystemFont(systemFontName_, systemFontSize_);
    updateContent(false);
}

float Label::getLineHeight() const {
    if (kind_ == FontKind::Bitmap && bmFont_) {
        // A font made at size 20 and drawn at 30 has scale 1.5, so a line height of 24 becomes 36.
        // measure applies the same scale to the glyphs, and the two must agree.
        float scale = bitmapFontSize_ > 0 ? bitmapFontSize_ / static_cast<float>(bmFont_->getFontSize()) : 1;
        return static_cast<float>(bmFont_->getLineHeight()) * scale;
    }
    if (kind_ == FontKind::System && systemFont_) return systemFont_->getLineHeight();
    return 0;
}

// --- text -------------------------------------------------------------------------------------

bool Label::lettersAttached() const {
    // Null entries are characters without a sprite and do not count as detached. An empty list
    // counts as attached, so giving a new label the empty string returns early from setString.
    for (const auto& l : letters_)
        if (l && l->getParent() != this) return false;
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_ && lettersAttached()) return;
    text_ = text;
    codePoints_ = decodeUtf8(text_);
    updateContent(true);
}

// Counts code points, not bytes or visible letters: in "a b" the letter b is 2, and 1 gives null.
// A sprite that was moved to another parent or removed also gives null, although letters_ still
// holds it.
Sprite* Label::getLetter(int k) const {
    if (k < 0 || k >= static_cast<int>(letters_.size())) return nullptr;
    Sprite* s = letters_[static_cast<size_t>(k)].get();
    return s && s->getParent() == this ? s : nullptr;
}

// --- layout -----------------------------------------------------------------------------------

void Label::setDimensions(float width, float height) {
    // With 0 as the first argument, std::max returns 0 for NaN as well as for negative values.
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContent(false);
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    updateContent(false);
}

void Label::setAlignment(TextHAlignment h) {
    hAlign_ = h;
    updateContent(false);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    updateContent(false);
}

void Label::setVerticalAlignment(TextVAlignment v) {
    vAlign_ = v;
    updateContent(false);
}

void Label::setLineBreakWithoutSpace(bool on) {
    breakWithoutSpace_ = on;
    updateContent(false);
}

// Needs no new layout, as colour does not affect positions. It overwrites the opacity of existing
// letters, including one set on a single letter to hide it; letters made later take the stored
// colour in updateContent.
void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    for (auto& l : letters_) {
        if (!l) continue;
        l->setColor(Color3B(color.r, color.g, color.b));
        l->setOpacity(color.a);
    }
}

// --- building ---------------------------------------------------------------------------------

void Label::measure(std::vector<GlyphBox>& boxes, std::vector<LetterSource>& sources, float& lineHeight) {
    const size_t n = codePoints_.size();
    // Characters skipped below keep these defaults: no advance, no kerning and no picture.
    boxes.assign(n, GlyphBox());
    sources.assign(n, LetterSource());
    lineHeight = getLineHeight();
    if (kind_ == FontKind::Bitmap && bmFont_) {
        const float scale =
            bitmapFontSize_ > 0 ? bitmapFontSize_ / static_cast<float>(bmFont_->getFontSize()) : 1;
        char32_t firstMissing = 0;
        int missing = 0;
        for (size_t i = 0; i < n; ++i) {
            char32_t c = codePoints_[i];
            if (c == '\n') continue;
            const BitmapGlyph* g = bmFont_->getGlyph(c);
            if (!g) {
                // The count rises just for characters that are not spaces, and the first of them
                // is kept for the log. Three missing characters give one line naming the first
                // "and 2 more characters".
                if (!isSpaceCharacter(c) && missing++ == 0) firstMissing = c;
                continue;
            }
            GlyphBox& b = boxes[i];
            b.advance = static_cast<float>(g->xadvance) * scale;
            b.picture = Rect(static_cast<float>(g->xoffset) * scale, static_cast<float>(g->yoffset) * scale,
                             static_cast<float>(g->width) * scale, static_cast<float>(g->height) * scale);
            if (i > 0)
                b.kerningBefore = static_cast<float>(bmFont_->getKerning(codePoints_[i - 1], c)) * scale;
            LetterSource& s = sources[i];
            s.hasPicture = g->width > 0 && g->height > 0;
            // The source rectangle stays in unscaled page pixels while the box above is scaled;
            // the sprite's own scale makes the drawn letter match its box.
            s.rect = Rect(float(g->x), float(g->y), float(g->width), float(g->height));
            s.scale = scale;
            if (s.hasPicture) s.texture = bmFont_->getPageTexture(g->page);
        }
        if (missing > 0)
            log("Label: %s has no glyph for U+%04X%s", fntFile_.c_str(), static_cast<unsigned>(firstMissing),
                missing > 1 ? (" and " + std::to_string(missing - 1) + " more characters").c_str() : "");
    } else if (kind_ == FontKind::System && systemFont_) {
        const float ascender = systemFont_->getAscender();
        for (size_t i = 0; i < n; ++i) {
            char32_t c = codePoints_[i];
            if (c == '\n') continue;
            const GlyphMetrics& g = systemFont_->getGlyph(c);
            GlyphBox& b = boxes[i];
            b.advance = g.advance;
            // bearingY is measured up from the baseline, while the box runs down from the top of
            // the line: ascender 20 and bearingY 15 put the picture 5 below the top.
            b.picture =
                Rect(float(g.bearingX), ascender - float(g.bearingY), float(g.width), float(g.height));
            if (i > 0) b.kerningBefore = systemFont_->getKerning(codePoints_[i - 1], c);
            LetterSource& s = sources[i];
            s.hasPicture = g.width > 0 && g.height > 0;
            s.rect = g.atlasRect;
            if (s.hasPicture) s.texture = systemFont_->getAtlasTexture(g.page);
        }
    }
}

void Label::removeLetters() {
    // With cleanup, so reveal steps still pending on the old letters die with them. Other
    // children of the label stay.
    std::unordered_set<const Node*> letters;
    letters.reserve(letters_.size());
    for (auto& l : letters_)
        if (l) letters.insert(l.get());
    // letters_ is cleared after this, so the pointers in the set refer to living sprites during
    // the comparison.
    removeChildrenIf([&letters](const Node* c) { return letters.count(c) > 0; }, true);
    letters_.clear();
}

// Pass true whenever codePoints_ has changed, since old sprites would otherwise be reused for
// different characters. With false, attached sprites survive, and so does a reveal in progress on
// them.
void Label::updateContent(bool textChanged) {
    if (textChanged) removeLetters();
    std::vector<GlyphBox> boxes;
    std::vector<LetterSource> sources;
    TextLayoutOptions options;
    // Must run before layoutText, as it fills both the boxes and the line height that the layout
    // reads.
    measure(boxes, sources, options.lineHeight);
    options.maxLineWidth = maxLineWidth_;
    options.dimensions = dimensions_;
    options.hAlign = hAlign_;
    options.vAlign = vAlign_;
    options.breakWithoutSpace = breakWithoutSpace_;
    layout_ = layoutText(codePoints_, boxes, options);
    setContentSize(layout_.contentSize);

    letters_.resize(codePoints_.size());
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        const PlacedCharacter& pc = layout_.characters[i];
        const LetterSource& src = sources[i];
        RefPtr<Sprite>& letter = letters_[i];
        bool wanted = pc.placed && src.hasPicture && !isSpaceCharacter(codePoints_[i]);
        if (!wanted) {
            // A character can lose its sprite without a text change, for instance when the new
            // font lacks its glyph. The slot stays in letters_ as null so that later indices do
            // not shift.
            if (letter && letter->getParent() == this) letter->removeFromParent(true);
            letter.reset();
            continue;
        }
        // A sprite that was taken out of the label is replaced by a new one here, so even a change
        // of alignment brings a removed letter back.
        if (!letter || letter->getParent() != this) {
            letter = Sprite::create();
            letter->setColor(Color3B(textColor_.r, textColor_.g, textColor_.b));
            letter->setOpacity(textColor_.a);
            addChild(letter);
        }
        // Reused sprites get their picture and scale again because the font or its size may have
        // changed.
        letter->setTexture(src.texture);
        letter->setTextureRect(src.rect);
        letter->setScale(src.scale);
        // The position is the centre of the placed quad: one reaching from x 10 to 18 puts the
        // letter at 14.
        letter->setPosition(pc.quad.midX(), pc.quad.midY());
    }
}

}  // namespace engine
