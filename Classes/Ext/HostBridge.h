#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Ext {

// Which host class a static method belongs to.
enum class HostClass {
    Activity,  // the host activity (its class name is a setting)
    Pellora,   // the ad-configuration helper class (its class name is a setting)
    Nend,      // the nend banner and interstitial module
    IMobile,   // the i-mobile module
};

// One argument of a host call: the host methods take strings and ints only.
using HostArg = std::variant<std::string, int>;

// A static method of the host, named as the host declares it.
struct HostMethod {
    HostClass owner;
    const char* name;
    const char* signature;  // JNI signature, e.g. "(Ljava/lang/String;)V"
};

// The game's one door to the platform host. An implementation answers nullopt (or false) when
// the host lacks the method: the wrappers then do nothing and result-bearing ones give false or "".
class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Calls a method returning void; false when the host has no such method.
    virtual bool callVoid(const HostMethod& method, const std::vector<HostArg>& args) = 0;
    virtual std::optional<bool> callBool(const HostMethod& method, const std::vector<HostArg>& args) = 0;
    virtual std::optional<std::string> callString(const HostMethod& method, const std::vector<HostArg>& args) = 0;

    // The bridge in use; a bridge that has no methods at all until a host installs one.
    static HostBridge& getInstance();
    static void setInstance(std::unique_ptr<HostBridge> bridge);
};

// What the host calls back into the game. Safe from any thread: each is delivered on the
// main thread, inside the frame loop.
void hostVideoFinished();   // a reward video has finished
void hostShareFinished();   // the share sheet has closed
void hostBackKey();         // the phone's back key was pressed

}  // namespace Ext
