#include <jni.h>

#include "hosts/jni/HostNatives.h"

// The entry the VM calls when the host loads the library. A missing activity class or native is
// logged and the library still loads: the game then runs without those host services.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    hosts::installJniHost(vm);
    return JNI_VERSION_1_6;
}
