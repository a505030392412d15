/*
 * Turns a host call into a static Java method call and brings the answer back as C++ values.
 * callVoid, callBool and callString all go through invoke, which checks the signature and
 * arguments, attaches the thread, finds the class and method, converts the arguments, makes the
 * call and handles an exception. Classes come from classFor, whose map is shared between threads
 * under mutex_. The class loader fields are set in the constructor and only read afterwards until
 * destruction. An empty optional means the Java method was not run, while a thrown exception gives
 * a default Reply.
 */
#include "hosts/jni/JniHostBridge.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "hosts/jni/JniStrings.h"
#include "hosts/jni/JniThread.h"

namespace hosts {

namespace {

using Type = JniSignature::Type;

// The owner as the log names it.
const char* ownerName(Ext::HostClass owner) {
    switch (owner) {
        case Ext::HostClass::Activity:
            return "activity";
        case Ext::HostClass::Pellora:
            return "pellora";
        case Ext::HostClass::Nend:
            return "nend";
        case Ext::HostClass::IMobile:
            return "imobile";
    }
    return "?";
}

// Local references made during one call die with it, whichever way the call ends; an attached
// thread that never returns to Java (the game's main thread) would otherwise keep them all.
class LocalFrame {
public:
    // A failed push leaves an OutOfMemoryError pending, which is cleared here; pushed() then tells
    // the caller to give up, and the destructor pops nothing.
    LocalFrame(JNIEnv* env, std::size_t capacity)
        : env_(env), pushed_(env->PushLocalFrame(static_cast<jint>(capacity)) == JNI_OK) {
        if (!pushed_ && env_->ExceptionCheck()) env_->ExceptionClear();
    }
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// Clears the pending exception and says what it was, for the log.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // The exception has to be cleared before the lookups below, since FindClass and GetMethodID
    // may not run with one pending.
    env->ExceptionClear();
    if (!thrown) return "";
    std::string what = "(unknown)";
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString =
        throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString is Java code and can throw as well; the text then stays "(unknown)" and the
        // second exception is cleared below.
        if (!env->ExceptionCheck()) what = fromJavaString(env, text);
        if (text) env->DeleteLocalRef(text);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (throwable) env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(thrown);
    return what;
}

bool argumentsFit(const JniSignature& signature, const std::vector<Ext::HostArg>& args) {
    if (args.size() != signature.parameters.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool isText = std::holds_alternative<std::string>(args[i]);
        if (isText != (signature.parameters[i] == Type::String)) return false;
    }
    return true;
}

std::string withSeparator(std::string name, char from, char to) {
    std::replace(name.begin(), name.end(), from, to);
    return name;
}

}  // namespace

const std::string& JniHostBridge::Options::classOf(Ext::HostClass owner) const {
    switch (owner) {
        case Ext::HostClass::Activity:
            return activityClass;
        case Ext::HostClass::Pellora:
            return pelloraClass;
        case Ext::HostClass::Nend:
            return nendClass;
        case Ext::HostClass::IMobile:
            return imobileClass;
    }
    return activityClass;
}

JniHostBridge::JniHostBridge(JavaVM* vm, Options options) : vm_(vm), options_(std::move(options)) {
    // The loader is held as a global reference of our own below; the caller keeps its local one.
    jobject classLoader = options_.classLoader;
    // Reset so that the stored options do not keep a local reference, which becomes invalid once
    // the caller's native frame ends.
    options_.classLoader = nullptr;
    if (!vm_) engine::log("JNI:JavaVMがありません。ホストのメソッドは全て無いものとします");
    if (!vm_ || !classLoader) return;
    JniThread thread(vm_);
    JNIEnv* env = thread.env();
    if (!env) return;
    // ClassLoader is a system class, so FindClass finds it on any thread.
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass && env->IsInstanceOf(classLoader, loaderClass)) {
        loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // classLoader_ is set only when loadClass_ was found, so loadClass needs to test only the
        // loader before using both.
        if (loadClass_) classLoader_ = env->NewGlobalRef(classLoader);
    } else {
        engine::log("JNI:ClassLoaderではありません。FindClassで探します");
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (loaderClass) env->DeleteLocalRef(loaderClass);
}

JniHostBridge::~JniHostBridge() {
    // No attaching here: at process exit the VM may already be gone, and GetEnv is the one call
    // that stays safe then. A few global references left behind die with the process.
    void* env = nullptr;
    // GetEnv also fails on a thread that is not attached, and the references are then left alone.
    if (!vm_ || vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return;
    auto* jni = static_cast<JNIEnv*>(env);
    for (auto& [owner, cls] : classes_) jni->DeleteGlobalRef(cls);
    if (classLoader_) jni->DeleteGlobalRef(classLoader_);
}

bool JniHostBridge::callVoid(const Ext::HostMethod& method, const std::vector<Ext::HostArg>& args) {
    // True also when the Java method threw, because invoke still returns a Reply in that case.
    return invoke(method, args, Type::Void).has_value();
}

std::optional<bool> JniHostBridge::callBool(const Ext::HostMethod& method,
                                            const std::vector<Ext::HostArg>& args) {
    auto reply = invoke(method, args, Type::Boolean);
    if (!reply) return std::nullopt;
    return reply->flag;
}

std::optional<std::string> JniHostBridge::callString(const Ext::HostMethod& method,
                                                     const std::vector<Ext::HostArg>& args) {
    auto reply = invoke(method, args, Type::String);
    if (!reply) return std::nullopt;
    return std::move(reply->text);
}

// Checks that need no VM come first, so a bad signature or argument list is reported even when vm_
// is null. Each failure before the Java call returns nullopt.
std::optional<JniHostBridge::Reply> JniHostBridge::invoke(const Ext::HostMethod& method,
                                                          const std::vector<Ext::HostArg>& args,
                                                          Type result) {
    const char* name = method.name ? method.name : "";
    const char* signatureText = method.signature ? method.signature : "";
    auto signature = JniSignature::parse(signatureText);
    // The result type must match the calling function: callBool on a method ending in ")V" stops
    // here. The CallStatic...MethodA variant chosen below depends on this match.
    if (!signature || signature->result != result) {
        engine::log("JNI:%s%s はこの呼び方では呼べません", name, signatureText);
        return std::nullopt;
    }
    if (!argumentsFit(*signature, args)) {
        engine::log("JNI:%s%s に合わない引数です(%zu個)", name, signatureText, args.size());
        return std::nullopt;
    }
    if (!vm_) return std::nullopt;

    // The order of these two locals matters: frame is destroyed before thread, so the local
    // references are popped while the thread is still attached.
    JniThread thread(vm_);
    JNIEnv* env = thread.env();
    if (!env) {
        engine::log("JNI:スレッドをJavaVMに接続できません(%s)", name);
        return std::nullopt;
    }
    // Room for one string reference per argument, plus a few for the class, the result and
    // exception handling.
    LocalFrame frame(env, args.size() + 8);
    if (!frame.pushed()) {
        engine::log("JNI:ローカル参照の枠が取れません(%s)", name);
        return std::nullopt;
    }
    // cls is a global reference owned by the cache, so it must not be deleted here.
    jclass cls = classFor(env, method.owner);
    if (!cls) return std::nullopt;
    jmethodID id = env->GetStaticMethodID(cls, name, signatureText);
    if (!id) {
        // GetStaticMethodID throws NoSuchMethodError when it finds nothing; left pending, it would
        // break the next JNI call.
        if (env->ExceptionCheck()) env->ExceptionClear();
        engine::log("JNI:メソッドがありません %s.%s%s",
                    options_.classOf(method.owner).c_str(), name,
                    signatureText);
        return std::nullopt;
    }

    // The A variants of the call functions read their arguments from a jvalue array, where the
    // union member filled in must match the parameter type. argumentsFit has already made sure
    // that each std::get below finds its alternative.
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        switch (signature->parameters[i]) {
            case Type::String:
                values[i].l = newJavaString(env, std::get<std::string>(args[i]));
                if (!values[i].l) {
                    engine::log("JNI:文字列を作れません(%s)", name);
                    return std::nullopt;
                }
                break;
            case Type::Int:
                values[i].i = std::get<int>(args[i]);
                break;
            case Type::Boolean:
                // Any nonzero int becomes JNI_TRUE, so 2 is passed as true.
                values[i].z = std::get<int>(args[i]) != 0 ? JNI_TRUE : JNI_FALSE;
                break;
            // Not reached, as JniSignature::parse refuses void parameters.
            case Type::Void:
                break;
        }
    }

    Reply reply;
    const jvalue* argv = values.empty() ? nullptr : values.data();
    switch (result) {
        case Type::Void:
            env->CallStaticVoidMethodA(cls, id, argv);
            break;
        case Type::Boolean:
            reply.flag = env->CallStaticBooleanMethodA(cls, id, argv) == JNI_TRUE;
            break;
        case Type::String: {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, argv));
            // After a throw the returned reference has no meaning, so the text is read only when
            // no exception is pending.
            if (!env->ExceptionCheck()) reply.text = fromJavaString(env, text);
            break;
        }
        // Not reached: parse accepts no int result, and the public calls never ask for one.
        case Type::Int:
            break;
    }
    if (env->ExceptionCheck()) {
        std::string what = takeException(env);
        engine::log("JNI:%s で例外が発生しました: %s", name, what.c_str());
        // Drops whatever the failed call returned, so the caller gets false or "" and not nullopt.
        reply = Reply{};
    }
    return reply;
}

// The lock covers both lookup and loading, so two threads asking for the same owner cannot each
// create a global reference and lose one. A failed lookup is not cached: the next call tries, and
// logs, again.
jclass JniHostBridge::classFor(JNIEnv* env, Ext::HostClass owner) {
    std::lock_guard lock(mutex_);
    if (auto it = classes_.find(owner); it != classes_.end()) return it->second;
    const std::string& name = options_.classOf(owner);
    if (name.empty()) {
        engine::log("JNI:%s のクラス名がありません", ownerName(owner));
        return nullptr;
    }
    jclass local = loadClass(env, name);
    if (!local) {
        engine::log("JNI:クラスがありません %s", name.c_str());
        return nullptr;
    }
    // The local reference dies with the caller's frame, while the cached one must serve later
    // calls and other threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global) classes_[owner] = global;
    return global;
}

jclass JniHostBridge::loadClass(JNIEnv* env, const std::string& name) {
    jclass found = nullptr;
    if (classLoader_) {
        // ClassLoader.loadClass wants the dotted form and FindClass the slashed one, so
        // "org/example/App" becomes "org.example.App" here and the branch below does the reverse.
        jstring binaryName = newJavaString(env, withSeparator(name, '/', '.'));
        if (!binaryName) return nullptr;
        found = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, binaryName));
        env->DeleteLocalRef(binaryName);
    } else {
        found = env->FindClass(withSeparator(name, '.', '/').c_str());
    }
    // Both ways of loading report a missing class by throwing, so the exception is cleared and
    // turned into null.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return found;
}

}  // namespace hosts
