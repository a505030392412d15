#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Ext/HostBridge.h"
#include "hosts/jni/JniSignature.h"

namespace hosts {

// The host bridge over a Java VM: each call runs the named static method of the owner's class
// on the calling thread, attaching the thread for the call when it is not attached yet.
// A missing class or method, or arguments that do not fit the signature, give one log line and
// count as missing; an exception thrown by the Java method is logged and cleared and the call
// counts as done. Argument values are never logged (some are ad-network keys).
class JniHostBridge : public Ext::HostBridge {
public:
    struct Options {
        // The Java class of each owner ("org/example/App" or "org.example.App"); an empty name
        // leaves that owner's methods missing.
        std::string activityClass;
        std::string pelloraClass;
        std::string nendClass;
        std::string imobileClass;
        // The loader of the app's classes (may be null): threads attached from native code find
        // only system classes with FindClass, so the bridge asks this loader instead. The bridge
        // keeps its own global reference.
        jobject classLoader = nullptr;

        const std::string& classOf(Ext::HostClass owner) const;
    };

    JniHostBridge(JavaVM* vm, Options options);
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    bool callVoid(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args) override;
    std::optional<bool> callBool(const Ext::HostMethod& method,
                                 const std::vector<Ext::HostArg>& args) override;
    std::optional<std::string> callString(const Ext::HostMethod& method,
                                          const std::vector<Ext::HostArg>& args) override;

private:
    struct Reply {
        bool flag = false;
        std::string text;
    };

    std::optional<Reply> invoke(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args,
                                JniSignature::Type result);
    // A global reference, cached per owner; null (with the log line written) when not found.
    jclass classFor(JNIEnv* env, Ext::HostClass owner);
    jclass loadClass(JNIEnv* env, const std::string& name);

    JavaVM* vm_;
    Options options_;
    jobject classLoader_ = nullptr;
    jmethodID loadClass_ = nullptr;
    std::mutex mutex_;
    std::map<Ext::HostClass, jclass> classes_;
};

}  // namespace hosts
