#include <jni.h>

#include <utility>

#include "Common/Settings.h"
#include "hosts/jni/HostNatives.h"

// The entry the VM calls when the host loads the library, and the one place the host's class
// names are read from the settings. A missing activity class or native is logged and the library
// still loads: the game then runs without those host services.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    const auto& settings = common::Settings::getInstance();
    hosts::JniHostBridge::Options options;
    options.activityClass = settings.getString("host_activity_class");
    options.pelloraClass = settings.getString("pellora_class");
    options.nendClass = settings.getString("nend_class");
    options.imobileClass = settings.getString("imobile_class");
    hosts::installJniHost(vm, std::move(options));
    return JNI_VERSION_1_6;
}
