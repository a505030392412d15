/*
 * Builds edit boxes in two steps. createNode reads the size and background early because
 * EditBox::create takes them as arguments, and applyProperties then sets fonts, placeholder, input
 * rules and text before the base loader applies the common keys. A loader with its own create
 * function skips the first step, so such a box does not get the background key.
 */
#include "engine/layout/EditBoxLoader.h"

#include "engine/layout/LayoutPicture.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/EditBox.h"

namespace engine {

RefPtr<Node> EditBoxLoader::createNode(Node* parent, LayoutReader& reader) {
    NodeProperties* props = reader.getNodeProperties();
    if (hasCreateFunction() || !props) return NodeLoader::createNode(parent, reader);
    // The box is made with its size and background: read them now (the size is applied again
    // with the common keys, which changes nothing).
    Size size;
    if (auto v = props->getSizeWithUnits("size")) size = *v;
    // Stays null when the key gives no picture or the picture does not load; the box is then made
    // without a background.
    RefPtr<Scale9Sprite> background;
    if (auto picture = LayoutPicture::fromKey(*props, "background"))
        if (RefPtr<SpriteFrame> frame = picture->load(reader, props->getNodePath()))
            background = Scale9Sprite::createWithSpriteFrame(frame.get());
    return EditBox::create(size, background.get());
}

void EditBoxLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    EditBox* box = asKind<EditBox>(node, props);
    if (!box) return;
    if (props.find("background") && hasCreateFunction())
        reader.warn(props.getNodePath(), "\"background\" is given only to edit boxes this loader makes");
    // Kept for the placeholder below, which can fall back on it. A font without a size gets 20,
    // while a size alone changes only the size.
    auto fontSize = props.getFloat("fontSize", 0.5f, 1000);
    if (auto v = props.getString("font")) {
        box->setFont(*v, fontSize ? *fontSize : 20);
    } else if (fontSize) {
        box->setFontSize(*fontSize);
    }
    if (auto v = props.getColor("fontColor")) box->setFontColor(*v);
    auto placeholderSize = props.getFloat("placeholderFontSize", 0.5f, 1000);
    if (auto v = props.getString("placeholderFont")) {
        // The size falls back from the placeholder's own to fontSize and then to 20: with fontSize
        // 32 and no placeholderFontSize, the placeholder gets 32.
        box->setPlaceholderFont(*v, placeholderSize ? *placeholderSize : fontSize ? *fontSize : 20);
    } else if (placeholderSize) {
        // A size alone still needs a font name here, so the main font is reused, or Helvetica when
        // there is none.
        box->setPlaceholderFont(props.has("font") ? *props.getString("font") : "Helvetica", *placeholderSize);
    }
    if (auto v = props.getColor("placeholderFontColor")) box->setPlaceholderFontColor(*v);
    if (auto v = props.getString("placeholder")) box->setPlaceHolder(*v);
    if (auto v = props.getInt("maxLength", 0, 1 << 20)) box->setMaxLength(*v);
    if (auto v = props.getWord("returnType", {"default", "done", "send", "search", "go"})) {
        // The last branch takes whatever the four tests before it do not match, so a word added to
        // the list needs its own test.
        box->setReturnType(*v == "default"  ? EditBox::ReturnType::Default
                           : *v == "done"   ? EditBox::ReturnType::Done
                           : *v == "send"   ? EditBox::ReturnType::Send
                           : *v == "search" ? EditBox::ReturnType::Search
                                            : EditBox::ReturnType::Go);
    }
    if (auto v = props.getWord(
            "inputMode", {"any", "emailAddress", "numeric", "phoneNumber", "url", "decimal", "singleLine"})) {
        // Repeats the words accepted above. A word added only to that list would match no row and
        // leave the input mode unchanged.
        const std::pair<const char*, EditBox::InputMode> modes[] = {
            {"any", EditBox::InputMode::Any},
            {"emailAddress", EditBox::InputMode::EmailAddress},
            {"numeric", EditBox::InputMode::Numeric},
            {"phoneNumber", EditBox::InputMode::PhoneNumber},
            {"url", EditBox::InputMode::Url},
            {"decimal", EditBox::InputMode::Decimal},
            {"singleLine", EditBox::InputMode::SingleLine},
        };
        for (const auto& [word, mode] : modes)
            if (*v == word) box->setInputMode(mode);
    }
    // After the input mode, which filters what the text may hold.
    if (auto v = props.getString("text")) box->setText(*v);
    if (auto v = props.getBool("enabled")) box->setEnabled(*v);
    NodeLoader::applyProperties(node, props, reader);
}

}  // namespace engine
