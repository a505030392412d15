#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;

// A node of the scene graph. A parent owns its children (strong references); a child keeps a
// plain pointer to its parent. Lifecycle order: enter runs parent first, exit runs children first.
class Node : public Ref {
public:
    static constexpr int InvalidTag = -1;

    static RefPtr<Node> create();

    // --- tree -------------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Removing stops the child's actions and timers when cleanup is true.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    Node* getParent() const { return parent_; }
    // Children in drawing order: local z-order, ties in order of arrival.
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    template <typename T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }

    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Name under which a layout bound this node to its owner; the script driver finds nodes by it.
    const std::string& getMemberName() const { return memberName_; }
    void setMemberName(const std::string& name) { memberName_ = name; }

    // Names (or member names) of the nodes this one is meant to lie over or under, such as the
    // icon under a badge: the screen checker reports no overlap between them. A name also covers
    // everything below the node that carries it.
    void setMayOverlap(std::vector<std::string> names);
    const std::vector<std::string>& getMayOverlap() const;

    // Short class name for diagnostics and the script driver.
    virtual const char* getTypeName() const { return "Node"; }

    // --- geometry ---------------------------------------------------------------------------
    const Vec2& getPosition() const { return position_; }
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& a);
    Vec2 getAnchorPointInPoints() const {
        return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
    }
    // Layers and scenes place their origin, not their anchor, at the position.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s);

    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }

    // Transform from this node's space to its parent's.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    // Bounds in the parent's space.
    Rect getBoundingBox() const;

    // --- colour and opacity -----------------------------------------------------------------
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& c);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o);
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool e);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool e);
    // Recompute displayed values from the parent's displayed values (when it cascades).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- lifecycle --------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // True between the end of the entering transition and the start of leaving.
    bool isTransitionFinished() const { return transitionFinished_; }

    // --- actions ----------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers -----------------------------------------------------------------------------
    using TimerCallback = std::function<void(float)>;
    // repeat: number of extra calls after the first (RepeatForever for unlimited).
    static constexpr unsigned RepeatForever = 0xffffffffu;
    // Scheduling a key that already runs changes only its interval.
    void schedule(TimerCallback cb, const std::string& key, float interval = 0, unsigned repeat = RepeatForever,
                  float delay = 0);
    void scheduleOnce(TimerCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // Pauses / resumes this node's timers and actions (done automatically on enter and exit).
    void pause();
    void resume();

    // --- drawing ----------------------------------------------------------------------------
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    virtual void draw(Renderer& renderer, const AffineTransform& transform) {
        (void)renderer;
        (void)transform;
    }

protected:
    Node();
    ~Node() override;
    void sortChildrenIfNeeded() const;
    // Hooks for subclasses that must know when children change.
    virtual void onChildAdded(Node*) {}
    // Removes every child for which `leaves` is true, in one pass over the children however
    // many leave (removing them one by one would search the list once per child).
    void removeChildrenIf(const std::function<bool(const Node*)>& leaves, bool cleanup);

    bool transformDirty_ = true;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void propagateOpacityToChildren();
    void propagateColorToChildren();

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool reorderDirty_ = false;
    int localZOrder_ = 0;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;
    int tag_ = InvalidTag;
    std::string name_;
    std::string memberName_;
    // Rarely set, so kept out of line.
    std::unique_ptr<std::vector<std::string>> mayOverlap_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    mutable AffineTransform transform_;

    Color3B color_, displayedColor_;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
    bool transitionFinished_ = false;
    bool kept_ = false;  // only while removeChildrenIf sweeps the parent's list
};

}  // namespace engine
