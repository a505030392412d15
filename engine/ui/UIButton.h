#pragma once

#include <functional>
#include <string>

#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/ui/TouchInterceptor.h"

namespace engine {

class Label;
class Sprite;
class Touch;

// The widget button: three pictures (normal, pressed, disabled) and an optional title, with
// one touch handler that hears Began when pressed, Moved while the finger moves, Ended when it
// is lifted over the button and Canceled when it is lifted elsewhere, the touch is cancelled or
// a scroll view around the button takes the touch over. Its size is the normal picture's size.
// A pressed state without its own picture shows the normal one grown by the zoom scale; a
// dimmed (not bright) state without its own picture shows the normal one.
class UIButton : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    // Where picture names are looked up: files, or sprite frames already loaded into the cache.
    enum class TextureSource { Local, SpriteFrame };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static RefPtr<UIButton> create();
    static RefPtr<UIButton> create(const std::string& normal, const std::string& pressed = "",
                                   const std::string& disabled = "",
                                   TextureSource source = TextureSource::Local);
    const char* getTypeName() const override { return "UIButton"; }

    // An empty name leaves that state without its own picture.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureSource source = TextureSource::Local);
    void loadTextureNormal(const std::string& name, TextureSource source = TextureSource::Local);
    void loadTexturePressed(const std::string& name, TextureSource source = TextureSource::Local);
    void loadTextureDisabled(const std::string& name, TextureSource source = TextureSource::Local);
    const std::string& getNormalTextureName() const { return normal_.name; }
    const std::string& getPressedTextureName() const { return pressed_.name; }
    const std::string& getDisabledTextureName() const { return disabled_.name; }
    // The size of the normal picture.
    Size getVirtualRendererSize() const;
    // The picture shown now (null when that state has none and the normal one is missing too).
    Sprite* getShownRenderer() const;

    void addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return titleText_; }
    // A name ending in ".fnt" is a bitmap font drawn at the title font size; any other name is
    // a system font.
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }
    // Null until a title is set.
    Label* getTitleRenderer() const { return title_.get(); }

    // Disabling also dims the button (shows the disabled picture) and ends a press in progress.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    bool isHighlighted() const { return highlighted_; }
    void setZoomScale(float scale);
    float getZoomScale() const { return zoomScale_; }

    // A copy with the same pictures, title, size, placement, flags, tag, name and touch handler.
    // Children the game added to this button are not copied.
    RefPtr<UIButton> clone() const;

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

protected:
    UIButton();
    ~UIButton() override;

private:
    struct Picture {
        std::string name;
        TextureSource source = TextureSource::Local;
        RefPtr<Sprite> sprite;
    };
    void loadPicture(Picture& picture, const std::string& name, TextureSource source);
    void rebuildTitle();
    void updateLook();
    bool hit(Touch* touch) const;
    void report(TouchEventType type);
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

    Picture normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleText_;
    std::string titleFont_ = "Helvetica";
    float titleFontSize_ = 14;
    Color3B titleColor_ = Color3B::white();
    TouchCallback callback_;
    RefPtr<TouchListener> listener_;
    TouchForwarder forwarder_;
    int touchId_ = -1;
    bool pressing_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace engine
