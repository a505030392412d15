// The game's scenes a script or the window can start at. Whoever adds a scene registers it here.
#include "Scene/CharacterRoomScene.h"
#include "Scene/HelpScene.h"
#include "Scene/MenuScene.h"
#include "Scene/StoryScene.h"
#include "Scene/TalkListScene.h"
#include "Scene/TrainingScene.h"
#include "app/SceneOpeners.h"

namespace app {

// Each opener checks its words before it builds anything, and returns null when they do not fit.
// The lambdas capture nothing, so they can be kept and called long after this function returns,
// and no scene is made until one is called.
void registerGameOpeners() {
    registerOpener(
        "prologue", "prologue",
        [](const std::vector<std::string>& args, std::string& error) -> engine::RefPtr<engine::Scene> {
            if (!args.empty()) {
                error = "prologue takes no arguments";
                return nullptr;
            }
            // The prologue is picked by a text key, through a different createScene overload from
            // the one the numbered stories use.
            return StoryScene::createScene("TUTORIAL", 0);
        });
    registerOpener(
        "story", "story CHARA STORY",
        [](const std::vector<std::string>& args, std::string& error) -> engine::RefPtr<engine::Scene> {
            int chara = 0, story = 0;
            // The count comes first because both words are indexed below.
            if (args.size() != 2) {
                error = "story takes a character and a story number";
                return nullptr;
            }
            // The || stops at the first bad word, so with "story 9 9" only CHARA is examined. Both
            // numbers run from 1 to 5, ends included.
            if (!parseIntArg(args[0], 1, 5, "CHARA", chara, error) ||
                !parseIntArg(args[1], 1, 5, "STORY", story, error))
                return nullptr;
            return StoryScene::createScene(chara, story, 1);
        });
    // Three forms share this name and are told apart by the number of words, then by the first
    // word.
    registerOpener(
        "room", "room [ending CHARA | review]",
        [](const std::vector<std::string>& args, std::string& error) -> engine::RefPtr<engine::Scene> {
            if (args.empty()) return CharacterRoomScene::createScene();
            if (args.size() == 1 && args[0] == "review")
                return CharacterRoomScene::createSceneShowReviewDialog();
            int chara = 0;
            // "room ending 3" opens the ending for character 3. "room ending" without a number and
            // "room review 1" match no form and fall through to the error at the end.
            if (args.size() == 2 && args[0] == "ending") {
                if (!parseIntArg(args[1], 1, 5, "CHARA", chara, error)) return nullptr;
                return CharacterRoomScene::createSceneRefererEnding(chara);
            }
            error = "room takes nothing, \"ending CHARA\" or \"review\"";
            return nullptr;
        });
    registerOpener(
        "talk-list", "talk-list MODE",
        [](const std::vector<std::string>& args, std::string& error) -> engine::RefPtr<engine::Scene> {
            int mode = 0;
            if (args.size() != 1) {
                error = "talk-list takes the tab: 0 friends, 1 talk";
                return nullptr;
            }
            // The mode counts from 0, unlike the character, story and place numbers, which start
            // at 1.
            if (!parseIntArg(args[0], 0, 1, "MODE", mode, error)) return nullptr;
            return TalkListScene::createScene(mode);
        });
    registerOpener(
        "menu", "menu",
        [](const std::vector<std::string>& args, std::string& error) -> engine::RefPtr<engine::Scene> {
            if (!args.empty()) {
                error = "menu takes no arguments";
                return nullptr;
            }
            return MenuScene::createScene();
        });
    registerOpener(
        "help", "help",
        [](const std::vector<std::string>& args, std::string& error) -> engine::RefPtr<engine::Scene> {
            if (!args.empty()) {
                error = "help takes no arguments";
                return nullptr;
            }
            return HelpScene::createScene();
        });
    // The place range stands both in the message and in the parseIntArg call, so a new place needs
    // both changed.
    registerOpener(
        "training", "training PLACE",
        [](const std::vector<std::string>& args, std::string& error) -> engine::RefPtr<engine::Scene> {
            int place = 0;
            if (args.size() != 1) {
                error = "training takes the job place, 1 to 4";
                return nullptr;
            }
            if (!parseIntArg(args[0], 1, 4, "PLACE", place, error)) return nullptr;
            return TrainingScene::createScene(place);
        });
}

}  // namespace app
