#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "hosts/jni/JniHostBridge.h"

namespace jnitest {

// The one VM of the test process, created before the first test. It runs with -Xcheck:jni, and
// whatever it prints (checked-JNI warnings among it) is collected so a test can demand silence.
class Jvm {
public:
    static void create();
    static void destroy();
    static JavaVM* vm();
    // The main thread's environment (the thread that created the VM).
    static JNIEnv* env();
    // What the VM printed since the last call.
    static std::string takeOutput();
    static void appendOutput(const std::string& text);

    // A local reference; fails the test when the class is absent.
    static jclass findClass(const char* name);
    // Runs a static ()V method, failing the test if it throws.
    static void callStatic(const char* className, const char* method);
    // The host calls recorded since the last take, as the Java side wrote them (UTF-16).
    static std::vector<std::u16string> takeRecordsUtf16();
    // The same, in UTF-8.
    static std::vector<std::string> takeRecords();
};

// Every JNI test: the build settings of the shipped content, a fresh bridge over the VM for the
// test host's classes, an empty record, and the game's log lines collected. At the end no exception may be pending and the VM
// must have printed nothing.
class JniTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<std::string> logLines();
    // Log lines containing the text.
    int logCount(const std::string& text);

    JNIEnv* env() const { return Jvm::env(); }
    // The test host's Java classes, the names the shipped settings give them.
    static hosts::JniHostBridge::Options hostClasses();

private:
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

}  // namespace jnitest
