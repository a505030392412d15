#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

// Named pictures from texture atlases: property lists in the common atlas format 2
// ("frames": name -> {"frame", "offset", "rotated", "sourceSize", "sourceColorRect"};
// "metadata": {"format", "textureFileName" / "realTextureFileName"}), the texture beside the
// list. When two atlases name the same picture, the first one loaded keeps the name.
// Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads the atlas once; later calls for a loaded file do nothing. False, with one log line
    // naming the file and the key, when the list or its texture cannot be used; a single bad
    // frame is logged and skipped while the others load.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // The texture file an atlas draws from, without loading its frames; "" (not logged) when the
    // atlas or its texture cannot be found.
    std::string textureFileOfAtlas(const std::string& plist) const;

    // Null and one log line for an unknown name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Null without logging, for callers that probe.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Forgets the frames this atlas added (those still shown stay alive in their sprites); the
    // file may be loaded again afterwards.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Forgets the frames no sprite uses.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache();
    std::string keyFor(const std::string& plist) const;
    void forgetEmptyFiles();

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Resolved atlas path -> the names it added.
    std::map<std::string, std::vector<std::string>> files_;
};

}  // namespace engine
