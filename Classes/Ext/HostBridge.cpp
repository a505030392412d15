#include "Ext/HostBridge.h"

#include "Common/CommFunc.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"

namespace Ext {

namespace {
// A host without methods: every call reports the method as missing.
class NoHost : public HostBridge {
public:
    bool callVoid(const HostMethod&, const std::vector<HostArg>&) override { return false; }
    std::optional<bool> callBool(const HostMethod&, const std::vector<HostArg>&) override { return std::nullopt; }
    std::optional<std::string> callString(const HostMethod&, const std::vector<HostArg>&) override {
        return std::nullopt;
    }
};

// A function-local static is built on first use, so the bridge exists however early it is asked
// for.
std::unique_ptr<HostBridge>& slot() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<NoHost>();
    return bridge;
}
}  // namespace

HostBridge& HostBridge::getInstance() { return *slot(); }

// Passing null restores the empty host, which keeps the dereference in getInstance valid. The
// previous bridge is destroyed here, so references to it must not be kept.
void HostBridge::setInstance(std::unique_ptr<HostBridge> bridge) {
    slot() = bridge ? std::move(bridge) : std::make_unique<NoHost>();
}

void hostVideoFinished() {
    engine::MainThreadQueue::getInstance().post([] { common::CommFunc::unityAdsCallBack(); });
}

void hostShareFinished() {
    engine::MainThreadQueue::getInstance().post(
        [] { engine::NotificationCenter::getInstance().postNotification("screen_shot_image_finish"); });
}

void hostBackKey() {
    engine::MainThreadQueue::getInstance().post([] { engine::Director::getInstance().dispatchBackKey(); });
}

}  // namespace Ext
