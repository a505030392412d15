#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

// What a date has shown so far: the lines in the order they were shown (skipped ones are not
// among them) and the answers chosen. It keeps references into the story file, not the texts,
// so its text for the store stays short: one record a line, "L<tab>set<tab>first<tab>last" for a
// run of lines of one text set and "A<tab>set<tab>entry<tab>answer" for an answer.
class StoryHistory {
public:
    // One row of the history panel.
    struct Row {
        std::string name;  // the speaker; empty for narration and for the player's answers
        std::string text;
        bool answer = false;
    };

    // Entry `line` of `set` was shown; the line on display shown again (after a skip that ends
    // on it, or when a left date goes on) is not counted twice.
    void addLine(const std::string& set, int line);
    // Answer `answer` (the button's tag) to the questions of entry `line` of `set`.
    void addAnswer(const std::string& set, int line, int answer);
    bool empty() const { return records_.empty(); }

    std::string toText() const;
    // The history a text of toText() describes; records it cannot read are left out.
    static StoryHistory fromText(const std::string& text);

    // The rows, oldest first, with their texts looked up in the story file (a dictionary of text
    // sets); lines or answers the file no longer has are left out.
    std::vector<Row> rows(const engine::ValueMap& storyFile) const;

private:
    struct Record {
        bool answer = false;
        std::string set;
        int first = 0, last = 0;  // lines first..last; for an answer the entry (first) and tag (last)
    };
    std::vector<Record> records_;
};
