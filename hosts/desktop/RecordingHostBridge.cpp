/*
 * Wraps another host bridge and keeps a list of the calls that pass through it. Each call method
 * records first, then returns the inner bridge's answer unchanged, so calls the inner bridge
 * refuses are listed too.
 */
#include "hosts/desktop/RecordingHostBridge.h"

#include "engine/base/EscapedText.h"

namespace desktop {

// Strings are escaped and quoted while integers stand bare, so the text "5" and the number 5 look
// different.
std::string HostCall::describe() const {
    std::string line = method;
    for (const Ext::HostArg& a : args) {
        line += ' ';
        if (const auto* s = std::get_if<std::string>(&a))
            line += "\"" + engine::escapeText(*s) + "\"";
        else
            line += std::to_string(std::get<int>(a));
    }
    return line;
}

void RecordingHostBridge::record(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args) {
    // Makes room for the new call by dropping the oldest: with a limit of 3 and 3 calls held, 3 -
    // 3 + 1 = 1 is erased. A limit of 0 keeps everything.
    if (limit_ > 0 && calls_.size() >= limit_)
        calls_.erase(calls_.begin(), calls_.begin() + (calls_.size() - limit_ + 1));
    calls_.push_back(HostCall{method.name ? method.name : "", args});
}

bool RecordingHostBridge::callVoid(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args) {
    // Recorded before the call: the host may call back into the game, which may call again.
    record(method, args);
    return inner_->callVoid(method, args);
}

std::optional<bool> RecordingHostBridge::callBool(const Ext::HostMethod& method,
                                                  const std::vector<Ext::HostArg>& args) {
    record(method, args);
    return inner_->callBool(method, args);
}

std::optional<std::string> RecordingHostBridge::callString(const Ext::HostMethod& method,
                                                           const std::vector<Ext::HostArg>& args) {
    record(method, args);
    return inner_->callString(method, args);
}

// The swap hands over the list and leaves an empty one, so each call is returned once.
std::vector<HostCall> RecordingHostBridge::takeCalls() {
    std::vector<HostCall> out;
    out.swap(calls_);
    return out;
}

}  // namespace desktop
