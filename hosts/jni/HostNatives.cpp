/*
 * Connects a Java activity class to the game in both directions. installJniHost stores the VM,
 * finds the activity class, registers the native callbacks on it and then installs the bridge that
 * carries the game's calls to Java. The callbacks forward to the Ext functions and hold no state
 * here. Each exit of installJniHost installs a bridge, so later host calls find one even after a
 * failed start.
 */
#include "hosts/jni/HostNatives.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "Ext/HostBridge.h"
#include "engine/base/Log.h"
#include "hosts/jni/JniHostBridge.h"

namespace hosts {

namespace {

std::atomic<JavaVM*> loadedVm{nullptr};

void JNICALL videoFinished(JNIEnv*, jclass) {
    Ext::hostVideoFinished();
}
void JNICALL shareFinished(JNIEnv*, jclass) {
    Ext::hostShareFinished();
}
void JNICALL backKeyPressed(JNIEnv*, jclass) {
    Ext::hostBackKey();
}

// Registers one method per call, because a single RegisterNatives call with all of them would fail
// as a whole if one were missing.
bool bind(JNIEnv* env, jclass cls, const char* name, void (*function)(JNIEnv*, jclass)) {
    // The NDK declares these fields const char*, the JDK char*; the JVM only reads them.
    JNINativeMethod method{const_cast<char*>(name), const_cast<char*>("()V"),
                           reinterpret_cast<void*>(function)};
    if (env->RegisterNatives(cls, &method, 1) == JNI_OK) return true;
    // RegisterNatives leaves a NoSuchMethodError pending, and most JNI calls are not allowed until
    // it is cleared.
    if (env->ExceptionCheck()) env->ExceptionClear();
    engine::log("JNI:ネイティブメソッド %s()V を登録できません", name);
    return false;
}

// The class's loader as a local reference, or null for a class of the boot loader.
jobject classLoaderOf(JNIEnv* env, jclass cls) {
    jclass classClass = env->GetObjectClass(cls);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(cls, getLoader) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        loader = nullptr;
    }
    env->DeleteLocalRef(classClass);
    return loader;
}

}  // namespace

bool registerHostNatives(JNIEnv* env, jclass activityClass) {
    if (!env || !activityClass) {
        engine::log("JNI:ネイティブメソッドを登録するクラスがありません");
        return false;
    }
    // The results are kept apart and combined afterwards; chaining the calls with && would skip
    // the rest after the first failure.
    bool video = bind(env, activityClass, "unityAdsCallBack", videoFinished);
    bool share = bind(env, activityClass, "postShareNotification", shareFinished);
    bool back = bind(env, activityClass, "backKeyPressed", backKeyPressed);
    return video && share && back;
}

bool installJniHost(JavaVM* vm, JniHostBridge::Options options) {
    loadedVm = vm;
    // Cleared first so that the early exits below do not pass the caller's loader to the bridge.
    options.classLoader = nullptr;
    void* raw = nullptr;
    if (!vm || vm->GetEnv(&raw, JNI_VERSION_1_6) != JNI_OK) {
        engine::log("JNI:JNIEnvが取れません");
        Ext::HostBridge::setInstance(std::make_unique<JniHostBridge>(vm, std::move(options)));
        return false;
    }
    auto* env = static_cast<JNIEnv*>(raw);
    const std::string name = options.activityClass;
    jclass activity = name.empty() ? nullptr : env->FindClass(name.c_str());
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (!activity) {
        engine::log("JNI:ホストのクラスがありません %s", name.c_str());
        Ext::HostBridge::setInstance(std::make_unique<JniHostBridge>(vm, std::move(options)));
        return false;
    }
    bool bound = registerHostNatives(env, activity);
    jobject loader = classLoaderOf(env, activity);
    options.classLoader = loader;
    // The constructor takes its own global reference to the loader, so the local one may be
    // deleted only after this line.
    Ext::HostBridge::setInstance(std::make_unique<JniHostBridge>(vm, std::move(options)));
    if (loader) env->DeleteLocalRef(loader);
    env->DeleteLocalRef(activity);
    return bound;
}

JavaVM* javaVm() {
    return loadedVm;
}

}  // namespace hosts
