/*
 * Builds control buttons from layout properties. The title label is chosen first, then the
 * per-state maps are walked by forEachState, which matches state names against kStates and hands
 * each value to a callback that checks and applies it. Single settings follow, and the base loader
 * handles the common keys last. Errors are recorded in props, so the results of forEachState are
 * not needed by its callers.
 */
#include "engine/layout/ControlButtonLoader.h"

#include "engine/layout/LayoutPicture.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/Label.h"
#include "engine/ui/ControlButton.h"

namespace engine {

namespace {

struct StateName {
    const char* name;
    Control::State state;
};
constexpr StateName kStates[] = {
    {"normal", Control::State::Normal},
    {"highlighted", Control::State::Highlighted},
    {"disabled", Control::State::Disabled},
    {"selected", Control::State::Selected},
};

// Calls apply(state, value) for each entry of a per-state object; false after recording an error.
template <typename Apply>
bool forEachState(NodeProperties& props, const std::string& key, Apply apply) {
    const ValueMap* map = props.getMap(key);
    // No map is fine when the key is simply absent; an error already held by props makes it a
    // failure.
    if (!map) return !props.hasError();
    for (const auto& [name, value] : *map) {
        const StateName* state = nullptr;
        for (const StateName& s : kStates)
            if (name == s.name) state = &s;
        if (!state) {
            props.failWith("\"" + key + "\".\"" + name +
                           "\": states are normal, highlighted, disabled and selected");
            return false;
        }
        // The first refused entry ends the walk; states applied before it stay applied.
        if (!apply(state->state, value)) return false;
    }
    return true;
}

}  // namespace

RefPtr<Node> ControlButtonLoader::createKindNode() {
    return ControlButton::create();
}

void ControlButtonLoader::applySize(Node* node, Size size, NodeProperties&) {
    // Size goes to the button as its preferred size. The cast is unchecked, so node must be a
    // ControlButton.
    static_cast<ControlButton*>(node)->setPreferredSize(size);
}

void ControlButtonLoader::applyProperties(Node* node, NodeProperties& props, LayoutReader& reader) {
    ControlButton* button = asKind<ControlButton>(node, props);
    if (!button) return;
    const std::string& path = props.getNodePath();

    std::optional<std::string> font = props.getString("titleFont");
    std::optional<float> fontSize = props.getFloat("titleFontSize", 0.5f, 1000);
    // An unknown font name only warns and leaves the title label as it is, so a titleFontSize
    // given with it has no effect either.
    if (font && !LayoutPicture::isContentName(*font)) {
        // The length test in the next branch keeps size() - 4 from wrapping round on names shorter
        // than the extension.
        reader.warn(path, "font \"" + *font + "\" is not a name in the content folders");
    } else if (font && font->size() > 4 && font->compare(font->size() - 4, 4, ".fnt") == 0) {
        RefPtr<Label> title = Label::createWithBitmapFont(*font, "");
        if (fontSize) title->setBitmapFontSize(*fontSize);
        button->setTitleLabel(title.get());
    } else if (font || fontSize) {
        // Whichever of the two keys is missing is filled from the current label: a titleFontSize
        // of 30 alone keeps the font name, and a titleFont alone keeps the size. Without a label
        // the fallbacks are an empty name and 24.
        Label* current = button->getTitleLabel();
        std::string name = font ? *font : current ? current->getSystemFontName() : "";
        float size = fontSize ? *fontSize : current ? current->getSystemFontSize() : 24;
        button->setTitleLabel(Label::createWithSystemFont("", name, size).get());
    }

    forEachState(props, "titles", [&](Control::State state, const Value& v) {
        if (v.getType() != Value::Type::String) {
            props.fail("titles", "a string per state", v);
            return false;
        }
        // Titles and colours are set after the label has been replaced, so they reach a button
        // that already has its final label.
        button->setTitleForState(v.asString(), state);
        return true;
    });
    forEachState(props, "titleColors", [&](Control::State state, const Value& v) {
        Color3B color;
        if (!NodeProperties::toColor(v, color)) {
            props.fail("titleColors", "[r, g, b] or \"#rrggbb\" per state", v);
            return false;
        }
        button->setTitleColorForState(color, state);
        return true;
    });
    forEachState(props, "backgrounds", [&](Control::State state, const Value& v) {
        LayoutPicture picture;
        std::string expected;
        // A malformed picture is an error that ends the walk, with expected describing the
        // accepted form. One that parses but yields no frame just leaves its state unset, and the
        // other states go on.
        if (!LayoutPicture::parse(v, picture, expected)) {
            props.fail("backgrounds", expected + " per state", v);
            return false;
        }
        if (RefPtr<SpriteFrame> frame = picture.load(reader, path))
            button->setBackgroundSpriteFrameForState(frame.get(), state);
        return true;
    });
    // Each of these setters runs only when its key yields a value, so a missing key keeps the
    // button's own setting.
    if (auto v = props.getSize("preferredSize")) button->setPreferredSize(*v);
    if (auto v = props.getBool("zoomOnTouchDown")) button->setZoomOnTouchDown(*v);
    if (auto v = props.getBool("selected")) button->setSelected(*v);
    if (auto v = props.getBool("enabled")) button->setEnabled(*v);
    NodeLoader::applyProperties(node, props, reader);
}

void ControlButtonLoader::setControlHandler(Node* node, Ref* target, ControlHandler handler,
                                            uint32_t events) {
    // The same unchecked cast as in applySize; the event bits are passed on unchanged.
    static_cast<ControlButton*>(node)->addTargetWithActionForControlEvents(target, std::move(handler),
                                                                           events);
}

}  // namespace engine
