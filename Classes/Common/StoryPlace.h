#pragma once

#include <string>

namespace common {

// Where a date stands, stored after every line it shows, so that a date left by its button, by
// closing the game or by a crash goes on at that line (Classes/Scene/StoryResume.cpp).
struct StoryPlace {
    std::string textSet;     // the text set on display; empty: nothing stored
    int line = 0;            // the entry of that set on display, from 1
    int closenessGiven = 0;  // what the date's answers have given so far (its result card shows it)
    std::string bgm;         // the music the date has left: a name, "stop", or empty for none yet
    std::string background;  // the background picture; empty: the layout's own
    std::string stage;       // text box, header bar and fade layers (StoryStage's text)
    std::string endingKey;   // the ending text set the answers chose last (StoryScene::endingKey)
    std::string history;     // the lines shown and the answers chosen (StoryHistory's text)

    bool isStored() const { return !textSet.empty() && line >= 1; }
};

}  // namespace common
