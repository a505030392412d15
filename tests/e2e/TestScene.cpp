#include "TestScene.h"

#include <string>
#include <vector>

#include "Ext/HostBridge.h"
#include "app/SceneOpeners.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/textures/Texture.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/EditBox.h"

namespace e2e {

using namespace engine;

namespace {

constexpr const char* Font = "sans-serif";

RefPtr<ControlButton> button(const std::string& name, const std::string& title, Vec2 at) {
    auto b = ControlButton::create(title, Font, 40);
    b->setPreferredSize(Size(220, 90));
    b->setName(name);
    b->setPosition(at);
    // Behind the white title, so a screenshot shows where the button is.
    b->addChild(LayerColor::create(Color4B(60, 90, 160, 255), 220, 90), -1);
    return b;
}

RefPtr<Label> label(const std::string& name, const std::string& text, Vec2 at) {
    auto l = Label::createWithSystemFont(text, Font, 40);
    l->setTextColor(Color4B(20, 20, 20, 255));
    l->setName(name);
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->setPosition(at);
    return l;
}

// A dialog as the game makes them: above everything, it takes every touch that reaches it.
class TestDialog : public LayerColor {
public:
    static RefPtr<TestDialog> create() { return RefPtr<TestDialog>(new TestDialog()); }
    const char* getTypeName() const override { return "TestDialog"; }
    void onEnter() override {
        LayerColor::onEnter();
        listener_ = TouchListener::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [](Touch*) { return true; };
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_, this);
    }
    void onExit() override {
        Director::getInstance().getEventDispatcher().removeListener(listener_);
        LayerColor::onExit();
    }

private:
    TestDialog() : LayerColor(Color4B(0, 0, 0, 128), Size(640, 1136)) {
        setName("dialog");
        auto close = button("btnClose", "关闭", Vec2(320, 500));
        close->addTargetWithActionForControlEvents(
            this, [this](Ref*, ControlEvent) { removeFromParent(); }, ControlEvent::TouchUpInside);
        addChild(close);
    }
    RefPtr<TouchListener> listener_;
};

class TestView : public Layer, public EditBoxDelegate {
public:
    static RefPtr<TestView> create() { return RefPtr<TestView>(new TestView()); }
    const char* getTypeName() const override { return "TestView"; }

    void onEnter() override {
        Layer::onEnter();
        auto& nc = NotificationCenter::getInstance();
        nc.addObserver(
            this, [this](Ref*) { status_->setString("video done"); }, "ad_movie_finish");
        nc.addObserver(
            this, [this](Ref*) { status_->setString("share done"); }, "screen_shot_image_finish");
    }
    void onExit() override {
        NotificationCenter::getInstance().removeAllObservers(this);
        Layer::onExit();
    }
    void editBoxReturn(EditBox* box) override { nameLabel_->setString(box->getText()); }

private:
    TestView() {
        setContentSize(Size(640, 1136));
        addChild(LayerColor::create(Color4B(230, 230, 230, 255), 640, 1136));
        std::vector<uint8_t> red;
        for (int i = 0; i < 100 * 100; ++i) red.insert(red.end(), {220, 20, 20, 255});
        auto square = Sprite::createWithTexture(Texture::createFromPixels(100, 100, std::move(red)));
        square->setName("redSquare");
        square->setAnchorPoint(Vec2(0, 0));
        square->setPosition(40, 980);
        addChild(square);
        addChild(label("title", "测试场景", Vec2(400, 1030)));

        count_ = label("labelCount", "count 0", Vec2(320, 880));
        addChild(count_);
        auto plus = button("btnCount", "加一", Vec2(320, 780));
        plus->addTargetWithActionForControlEvents(
            this, [this](Ref*, ControlEvent) { addOne(); }, ControlEvent::TouchUpInside);
        addChild(plus);

        auto open = button("btnDialog", "对话框", Vec2(320, 660));
        open->addTargetWithActionForControlEvents(
            this, [this](Ref*, ControlEvent) { getParent()->addChild(TestDialog::create(), 10000); },
            ControlEvent::TouchUpInside);
        addChild(open);

        auto video = button("btnVideo", "视频", Vec2(160, 540));
        video->addTargetWithActionForControlEvents(
            this,
            [](Ref*, ControlEvent) {
                Ext::HostBridge::getInstance().callVoid({Ext::HostClass::Activity, "showVideo", "()V"}, {});
            },
            ControlEvent::TouchUpInside);
        addChild(video);
        auto share = button("btnShare", "分享", Vec2(480, 540));
        share->addTargetWithActionForControlEvents(
            this,
            [](Ref*, ControlEvent) {
                Ext::HostBridge::getInstance().callVoid(
                    {Ext::HostClass::Activity, "showShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
                    {std::string("分享\n一下"), std::string("twitter.android")});
            },
            ControlEvent::TouchUpInside);
        addChild(share);
        status_ = label("labelStatus", "", Vec2(320, 460));
        addChild(status_);

        auto disabled = button("btnDisabled", "不可用", Vec2(160, 360));
        disabled->setEnabled(false);
        addChild(disabled);
        auto group = Node::create();
        group->setName("hiddenGroup");
        group->setVisible(false);
        group->addChild(button("btnHidden", "隐藏", Vec2(480, 360)));
        addChild(group);
        auto tagged = Node::create();
        tagged->setTag(7);
        addChild(tagged);

        auto edit = EditBox::create(Size(400, 70), nullptr);
        edit->setName("editName");
        edit->setPosition(320, 240);
        edit->setDelegate(this);
        addChild(edit);
        nameLabel_ = label("labelName", "", Vec2(320, 150));
        addChild(nameLabel_);
    }

    void addOne() {
        auto& store = KeyValueStore::getInstance();
        int n = store.getIntegerForKey("test_count") + 1;
        store.setIntegerForKey("test_count", n);
        count_->setString("count " + std::to_string(n));
        AudioEngine::getInstance().playEffect("se/button.ogg");
        Ext::HostBridge::getInstance().callVoid(
            {Ext::HostClass::Activity, "trackEvent",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
            {std::string("test"), std::string("count"), std::to_string(n)});
    }

    RefPtr<Label> count_, status_, nameLabel_;
};

}  // namespace

void registerTestScene() {
    app::registerOpener("test-scene", "test-scene [NAME]",
                        [](const std::vector<std::string>& args, std::string& error) -> RefPtr<Scene> {
                            if (args.size() > 1) {
                                error = "test-scene takes at most a scene name";
                                return nullptr;
                            }
                            auto scene = Scene::create();
                            scene->addChild(TestView::create(), 0, 1);
                            if (!args.empty()) scene->setSceneName(args[0]);
                            return scene;
                        });
}

}  // namespace e2e
