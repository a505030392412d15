#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace app {

// Makes a scene from the arguments after its name; null with a sentence in `error` when the
// arguments do not fit.
using SceneOpener =
    std::function<engine::RefPtr<engine::Scene>(const std::vector<std::string>& args, std::string& error)>;

// The scenes a script (`open NAME ARGS…`) or the window (`--open NAME ARGS…`) can start at.
// Names are registered once; a second registration of a name replaces the first.
void registerOpener(const std::string& name, const std::string& usage, SceneOpener opener);

struct OpenerInfo {
    std::string name;
    std::string usage;  // e.g. "story CHARA STORY"
};
// Every registered opener, sorted by name.
std::vector<OpenerInfo> listOpeners();

// The scene for `name args…`, or null with `error` naming what is wrong (an unknown name lists
// the known ones; bad arguments show the usage).
engine::RefPtr<engine::Scene> openScene(const std::string& name, const std::vector<std::string>& args,
                                        std::string& error);

// Parses a decimal int argument within [lo, hi]; false with `error` naming the argument.
bool parseIntArg(const std::string& text, int lo, int hi, const char* what, int& value, std::string& error);

// Registers the game's own scenes (app/GameOpeners.cpp: whoever adds a scene adds it there).
void registerGameOpeners();

}  // namespace app
