/*
 * Applies the text keys of a layout node to a Label, choosing between a bitmap and a system font
 * by the font's name, and then passes on to NodeLoader for the rest. A refused font name or an
 * unusable bitmap font is only a warning and the label stays, while a size handed to applySize is
 * recorded in props as an error. Errors in props are left for the reader to find after
 * applyProperties returns.
 */
#include "engine/layout/LabelLoader.h"

#include "engine/layout/LayoutPicture.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Label.h"

namespace engine {

namespace {
bool isBitmapFont(const std::string& font) {
    // The length test asks for something before the extension: a.fnt counts, .fnt alone does not.
    // Case matters, so a.FNT is taken for a system font.
    return font.size() > 4 && font.compare(font.size() - 4, 4, ".fnt") == 0;
}
}  // namespace

RefPtr<Node> LabelLoader::createKindNode() {
    return Label::create();
}

void LabelLoader::applySize(Node*, Size, NodeProperties& props) {
    props.failWith("a Label takes its size from its text; use \"dimensions\" for a text box");
}

void LabelLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    Label* label = asKind<Label>(node, props);
    if (!label) return;
    std::optional<std::string> font = props.getString("font");
    // Read before the font is chosen because both kinds use it, each through its own setter.
    std::optional<float> fontSize = props.getFloat("fontSize", 0.5f, 1000);
    if (font && !LayoutPicture::isContentName(*font)) {
        reader.warn(props.getNodePath(), "font \"" + *font + "\" is not a name in the content folders");
    } else if (font && isBitmapFont(*font)) {
        if (!label->setBitmapFontFile(*font))
            reader.note(props.getNodePath(), "bitmap font \"" + *font + "\" unusable");
        if (fontSize) label->setBitmapFontSize(*fontSize);
    } else if (font) {
        label->setSystemFontName(*font);
        if (fontSize) label->setSystemFontSize(*fontSize);
    } else if (props.has("text") && !props.hasError() && label->getFontKind() == Label::FontKind::None) {
        // Held back when props already has an error, as the font may then be missing just because
        // its value was wrong.
        reader.warn(props.getNodePath(), "a label with \"text\" but no \"font\" shows nothing");
    }
    if (auto v = props.getSize("dimensions")) label->setDimensions(v->width, v->height);
    if (auto v = props.getFloat("maxLineWidth", 0, 1e6f)) label->setMaxLineWidth(*v);
    if (auto v = props.getWord("alignment", {"left", "center", "right"}))
        label->setAlignment(*v == "left"     ? TextHAlignment::Left
                            : *v == "center" ? TextHAlignment::Center
                                             : TextHAlignment::Right);
    if (auto v = props.getWord("verticalAlignment", {"top", "center", "bottom"}))
        label->setVerticalAlignment(*v == "top"      ? TextVAlignment::Top
                                    : *v == "center" ? TextVAlignment::Center
                                                     : TextVAlignment::Bottom);
    if (auto v = props.getBool("lineBreakWithoutSpace")) label->setLineBreakWithoutSpace(*v);
    if (auto v = props.getString("text")) label->setString(*v);
    NodeLoader::applyProperties(node, props, reader);
}

}  // namespace engine
