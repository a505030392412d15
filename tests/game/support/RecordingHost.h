/*
 * Stands in for the host bridge in tests. A call is first appended to `calls` and then answered
 * from what the test set: `allVoid` for void methods, `bools` and `strings` for the others.
 * ScopedHost installs such a host and keeps a pointer to it for setting answers and reading calls.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ext/HostBridge.h"

namespace gametest {

// A host that records every call and knows only the methods a test gives it answers for
// (plus every void method when `allVoid` is set).
class RecordingHost : public Ext::HostBridge {
public:
    struct Call {
        Ext::HostClass owner;
        std::string name, signature;
        std::vector<Ext::HostArg> args;
        // Owner and signature are left out: a method `open` with arguments 3 and "a" gives `open 3
        // a`.
        std::string text() const {
            std::string s = name;
            for (auto& a : args) s += " " + (std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a))
                                                                            : std::get<std::string>(a));
            return s;
        }
    };
    bool allVoid = true;
    std::map<std::string, bool> bools;
    std::map<std::string, std::string> strings;
    std::vector<Call> calls;

    bool callVoid(const Ext::HostMethod& m, const std::vector<Ext::HostArg>& args) override {
        calls.push_back({m.owner, m.name, m.signature, args});
        return allVoid;
    }
    std::optional<bool> callBool(const Ext::HostMethod& m, const std::vector<Ext::HostArg>& args) override {
        calls.push_back({m.owner, m.name, m.signature, args});
        // Looked up by name alone, so methods that share a name share an answer. No entry gives
        // nullopt, which differs from a stored false.
        auto it = bools.find(m.name);
        if (it == bools.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> callString(const Ext::HostMethod& m, const std::vector<Ext::HostArg>& args) override {
        calls.push_back({m.owner, m.name, m.signature, args});
        auto it = strings.find(m.name);
        if (it == strings.end()) return std::nullopt;
        return it->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (auto& c : calls) n.push_back(c.name);
        return n;
    }
};

// Installs a recording host for the life of the object.
struct ScopedHost {
    RecordingHost* host;
    ScopedHost() {
        auto h = std::make_unique<RecordingHost>();
        // Taken before the move hands ownership to the bridge.
        host = h.get();
        Ext::HostBridge::setInstance(std::move(h));
    }
    ~ScopedHost() { Ext::HostBridge::setInstance(nullptr); }
};

}  // namespace gametest
