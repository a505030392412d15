// The screenshot that precedes a share.
#include "Common/CommFunc.h"
#include "Dialog/CommonDialog.h"
#include "Ext/SnsShare.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace common {

// Each shot is written to the same path, so the texture cached under it is dropped first;
// otherwise a later load could still show the previous picture.
void CommFunc::saveScreenShot(float) {
    std::string path = engine::FileUtils::getInstance().getWritablePath() + "screenshot.png";
    engine::TextureCache::getInstance().removeTextureForKey(path);
    engine::log("スクリーンショット:%s", path.c_str());
    engine::Director::getInstance().captureScreen(path, [](bool succeeded, const std::string& file) {
        if (!succeeded) {
            engine::log("スクリーンショットに失敗しました:%s", file.c_str());
            return;
        }
        // Sharing starts only after a successful capture. The wait dialog is optional: if none is
        // created, the share dialog still opens.
        if (auto dialog = CommonDialogCreator::createScreenShotWait()) dialog->showPriority();
        Ext::SnsShare::showShareDialog(getShareText(getShareTemplate()), 0);
    });
}

}  // namespace common
