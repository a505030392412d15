#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Ext/HostBridge.h"

namespace desktop {

// One call the game made to its host.
struct HostCall {
    std::string method;
    std::vector<Ext::HostArg> args;
    // "name" followed by the arguments: strings quoted with \n, \t, \" and \\ escaped, ints bare,
    // e.g. `trackEvent "menu" "tap" "room"`.
    std::string describe() const;
};

// Passes every call on to the host it wraps and remembers it, so the script driver and tests
// can tell what the game asked of the platform.
class RecordingHostBridge : public Ext::HostBridge {
public:
    explicit RecordingHostBridge(std::unique_ptr<Ext::HostBridge> inner) : inner_(std::move(inner)) {}

    bool callVoid(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args) override;
    std::optional<bool> callBool(const Ext::HostMethod& method,
                                 const std::vector<Ext::HostArg>& args) override;
    std::optional<std::string> callString(const Ext::HostMethod& method,
                                          const std::vector<Ext::HostArg>& args) override;

    // Keeps at most this many calls, dropping the oldest (a long window session records
    // without end otherwise); 0 keeps all.
    void setLimit(size_t limit) { limit_ = limit; }
    const std::vector<HostCall>& calls() const { return calls_; }
    // The calls recorded so far; the record starts again empty.
    std::vector<HostCall> takeCalls();
    Ext::HostBridge& inner() { return *inner_; }

private:
    void record(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args);

    std::unique_ptr<Ext::HostBridge> inner_;
    std::vector<HostCall> calls_;
    size_t limit_ = 0;
};

}  // namespace desktop
