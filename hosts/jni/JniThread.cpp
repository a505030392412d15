/*
 * Gets a JNIEnv for the current thread and attaches the thread if needed. Only the object that
 * attached it detaches it, so an object nested inside another, or one on a Java thread, leaves the
 * attachment alone.
 */
#include "hosts/jni/JniThread.h"

namespace hosts {

JniThread::JniThread(JavaVM* vm) : vm_(vm) {
    if (!vm_) return;
    void* env = nullptr;
    jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
        return;
    }
    if (status != JNI_EDETACHED) return;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("clubroom-host-call"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**.
    JNIEnv* attached = nullptr;
    if (vm_->AttachCurrentThread(&attached, &args) != JNI_OK) return;
    env_ = attached;
#else
    if (vm_->AttachCurrentThread(&env, &args) != JNI_OK) return;
    env_ = static_cast<JNIEnv*>(env);
#endif
    attached_ = true;
}

JniThread::~JniThread() {
    if (attached_) vm_->DetachCurrentThread();
}

}  // namespace hosts
