/*
 * Builds the share message in two steps, a template with placeholders and then the filled-in text,
 * and sends it along with a screenshot. Both steps use the same percent escaping, so the title
 * passes through unchanged. The capture reports back through a callback, and sharing starts there
 * only if it succeeded.
 */
#include "Common/ShareText.h"

#include "Common/Settings.h"
#include "Dialog/CommonDialog.h"
#include "Ext/SnsShare.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace common {

std::string ShareText::commonTemplate() {
    // The title is data: its '%' signs are escaped so they print as themselves.
    std::string title;
    // A title "100%" becomes "100%%" here, and message() turns it back into "100%".
    for (char c : Settings::getInstance().getString("game_title")) {
        title += c;
        if (c == '%') title += '%';
    }
    return "和万事部的部员们谈一场恋爱吧！\n恋爱养成游戏「" + title + "」%s %s\n #" + title;
}

std::string ShareText::message(const std::string& shareTemplate) {
    std::string download = "\n下载地址：" + Settings::getInstance().getString("share_download_link");
    // printf's rules for "%s" and "%%" only, done by hand so that no text acts as a format.
    const std::string args[2] = {download, ""};
    size_t next = 0;
    std::string out;
    for (size_t i = 0; i < shareTemplate.size(); ++i) {
        char c = shareTemplate[i];
        if (c == '%' && i + 1 < shareTemplate.size()) {
            char conversion = shareTemplate[i + 1];
            if (conversion == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (conversion == 's') {
                // A third "%s" would vanish from the text, as there are only two arguments.
                if (next < 2) out += args[next++];
                ++i;
                continue;
            }
        }
        // A '%' at the very end or before another character, as in "5%d", is copied as it stands.
        out += c;
    }
    return out;
}

void ShareText::shareScreenShot() {
    std::string path = engine::FileUtils::getInstance().getWritablePath() + "screenshot.png";
    // Each shot reuses the same path, so a texture cached from an earlier one would otherwise be
    // shown again.
    engine::TextureCache::getInstance().removeTextureForKey(path);
    engine::log("スクリーンショット:%s", path.c_str());
    engine::Director::getInstance().captureScreen(path, [](bool succeeded, const std::string& file) {
        if (!succeeded) {
            engine::log("スクリーンショットに失敗しました:%s", file.c_str());
            return;
        }
        if (auto dialog = CommonDialogCreator::createScreenShotWait()) dialog->showPriority();
        Ext::SnsShare::showShareDialog(message(commonTemplate()), 0);
    });
}

}  // namespace common
