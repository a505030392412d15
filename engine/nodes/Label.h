#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/textures/BitmapFont.h"
#include "engine/textures/FontMetrics.h"

namespace engine {

// Text in a bitmap font (AngelCode .fnt) or a system font (TrueType through FreeType). Each
// letter with a picture is a child sprite, made when the text changes, so the story can hide
// the letters and reveal them one at a time; layout changes (width, alignment, font size) move
// the same sprites. The content size is measured exactly as the letters are drawn, headless or
// not. Colour and opacity cascade to the letters. A font that cannot be loaded is logged and
// the label stays empty.
class Label : public Node {
public:
    enum class FontKind { None, Bitmap, System };

    static RefPtr<Label> create();
    static RefPtr<Label> createWithBitmapFont(const std::string& fntFile, const std::string& text,
                                              TextHAlignment hAlign = TextHAlignment::Left,
                                              float maxLineWidth = 0);
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize, const Size& dimensions = {},
                                              TextHAlignment hAlign = TextHAlignment::Left,
                                              TextVAlignment vAlign = TextVAlignment::Top);

    const char* getTypeName() const override { return "Label"; }

    // --- font -------------------------------------------------------------------------------
    // False (and logged) when the font cannot be used; the label then shows nothing.
    bool setBitmapFontFile(const std::string& fntFile);
    const std::string& getBitmapFontFile() const { return fntFile_; }
    // Draws the bitmap font at this size instead of the size it was made at (0: as made).
    void setBitmapFontSize(float size);
    float getBitmapFontSize() const { return bitmapFontSize_; }
    // Switches to a system font.
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return systemFontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return systemFontSize_; }
    FontKind getFontKind() const { return kind_; }
    float getLineHeight() const;

    // --- text -------------------------------------------------------------------------------
    // Setting the text it already shows does nothing, unless its letter sprites were removed.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Code points of the text, line breaks and spaces included.
    int getStringLength() const { return static_cast<int>(codePoints_.size()); }
    // The sprite of letter k; null for a line break, a space, a character the font lacks, or k
    // out of range.
    Sprite* getLetter(int k) const;
    int getStringNumLines() const { return layout_.lineCount; }

    // --- layout -----------------------------------------------------------------------------
    // A fixed text box; a width above 0 also wraps the text at it.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    float getWidth() const { return dimensions_.width; }
    // Wraps without fixing the width of the box (the dimensions' width wins when set).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h); }
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Lets a line break between any two characters.
    void setLineBreakWithoutSpace(bool on);
    bool isLineBreakWithoutSpace() const { return breakWithoutSpace_; }

    // The letters' own colour and opacity, under the label's cascading colour and opacity.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

protected:
    Label();

private:
    struct LetterSource {
        Texture* texture = nullptr;
        Rect rect;
        float scale = 1;
        bool hasPicture = false;
    };
    void updateContent(bool textChanged);
    void measure(std::vector<GlyphBox>& boxes, std::vector<LetterSource>& sources, float& lineHeight);
    void removeLetters();
    bool lettersAttached() const;

    FontKind kind_ = FontKind::None;
    std::string fntFile_;
    RefPtr<BitmapFont> bmFont_;
    float bitmapFontSize_ = 0;
    std::string systemFontName_;
    float systemFontSize_ = 12;
    RefPtr<FontMetrics> systemFont_;

    std::string text_;
    std::u32string codePoints_;
    Size dimensions_;
    float maxLineWidth_ = 0;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool breakWithoutSpace_ = false;
    Color4B textColor_{255, 255, 255, 255};

    TextLayoutResult layout_;
    std::vector<RefPtr<Sprite>> letters_;
};

}  // namespace engine
