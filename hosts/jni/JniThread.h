#pragma once

#include <jni.h>

namespace hosts {

// The calling thread's JNIEnv for the life of the object. A thread that was not attached to the
// VM is attached here and detached again at the end: a native thread that ends while attached
// stays counted by the VM, which then never finishes shutting down.
class JniThread {
public:
    explicit JniThread(JavaVM* vm);
    ~JniThread();
    JniThread(const JniThread&) = delete;
    JniThread& operator=(const JniThread&) = delete;

    // Null when there is no VM or the thread cannot be attached.
    JNIEnv* env() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

}  // namespace hosts
