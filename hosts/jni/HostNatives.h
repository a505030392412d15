#pragma once

#include <jni.h>

#include "hosts/jni/JniHostBridge.h"

namespace hosts {

// Binds the activity's three static native callbacks, "unityAdsCallBack" "()V" (a reward video
// has finished), "postShareNotification" "()V" (the share sheet has closed) and "backKeyPressed"
// "()V" (the back key, which the activity's onBackPressed hands to the game instead of finishing),
// to the game. They may be called on any Java thread: the game sees them on its main thread, in
// the frame loop. false, with a log line and no exception left pending, when the class does not
// declare one of them; the others are bound all the same.
bool registerHostNatives(JNIEnv* env, jclass activityClass);

// The start-up of the library inside a Java process (JNI_OnLoad does this): keeps the VM, finds
// the activity class of the options (from JNI_OnLoad, FindClass searches the loader that loads
// this library), binds its natives and installs a JniHostBridge with these classes that loads
// them through the activity's loader, so threads attached later find them too (a loader in the
// options is not used). The bridge is installed even when the activity class is missing (every
// host method then counts as missing); false then, and when a native could not be bound.
bool installJniHost(JavaVM* vm, JniHostBridge::Options options);

// The VM given to installJniHost, or null.
JavaVM* javaVm();

}  // namespace hosts
