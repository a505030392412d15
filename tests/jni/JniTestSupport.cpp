/*
 * Runs one JVM for the whole process and gives each test a clean state around it. Jvm::create
 * starts the VM and opens the engine's files, settings and store in a temporary directory;
 * Jvm::destroy undoes this. Between them, JniTest installs a new bridge per test, collects log
 * lines, and fails the test if an exception or VM output is left over. VM output and log lines sit
 * behind mutexes, while the helpers that call Java use the creating thread's environment and
 * belong on that thread.
 */
#include "JniTestSupport.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Common/Settings.h"
#include "Ext/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/store/KeyValueStore.h"
#include "hosts/jni/JniHostBridge.h"
#include "hosts/jni/JniStrings.h"

namespace jnitest {

namespace {

JavaVM* theVm = nullptr;
// Valid only on the thread that ran Jvm::create; null before it and after destroy.
JNIEnv* mainEnv = nullptr;
std::mutex outputMutex;
std::string output;
std::string dataDir;

// The VM's print hook. vsnprintf returns the full length even when it cuts the text, so a
// 5000-character message is stored as the 4095 characters that fit, while the VM is still told
// 5000. A negative result means a formatting error, and nothing is stored.
jint JNICALL collectOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n > 0) {
        Jvm::appendOutput(
            std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1)));
        std::fputs(buffer, stderr);
    }
    return n;
}

}  // namespace

void Jvm::create() {
    std::string classPath = std::string("-Djava.class.path=") + CLUBROOM_JNI_CLASS_PATH;
    // The options point into classPath, which must therefore stay alive until JNI_CreateJavaVM
    // returns.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(collectOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option this VM doesn't know makes creation fail instead of being silently dropped.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    jint status = JNI_CreateJavaVM(&theVm, &env, &args);
    ASSERT_EQ(status, JNI_OK) << "JNI_CreateJavaVM failed";
    mainEnv = static_cast<JNIEnv*>(env);

    // The process id keeps test processes running at the same time out of each other's files. The
    // trailing slash is needed because file names are simply appended to dataDir.
    dataDir =
        (std::filesystem::temp_directory_path() / ("clubroom-jni-" + std::to_string(::getpid()))).string() +
        "/";
    std::filesystem::create_directories(dataDir);
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(dataDir);
    files.setSearchPaths({CLUBROOM_RESOURCES});
    common::Settings::getInstance().reload();
    ASSERT_TRUE(engine::KeyValueStore::getInstance().open(dataDir + "save.sqlite"));
}

void Jvm::destroy() {
    // Order matters: the bridge was built over the VM and goes before it, and the store is closed
    // before its directory is deleted.
    Ext::HostBridge::setInstance(nullptr);
    engine::KeyValueStore::getInstance().close();
    std::filesystem::remove_all(dataDir);
    // Waits for every thread attached to the VM: a native thread left attached hangs it here.
    if (theVm) {
        EXPECT_EQ(theVm->DestroyJavaVM(), JNI_OK);
    }
    theVm = nullptr;
    mainEnv = nullptr;
}

JavaVM* Jvm::vm() {
    return theVm;
}
JNIEnv* Jvm::env() {
    return mainEnv;
}

std::string Jvm::takeOutput() {
    std::lock_guard lock(outputMutex);
    return std::exchange(output, {});
}

void Jvm::appendOutput(const std::string& text) {
    // Enough to see the first complaints; a leak in a loop would otherwise repeat for pages.
    constexpr std::size_t kKept = 4000;
    std::lock_guard lock(outputMutex);
    // With 3990 characters held, a 50-character message adds only its first 10; later ones are
    // dropped until takeOutput empties the buffer.
    if (output.size() < kKept) output += text.substr(0, kKept - output.size());
}

jclass Jvm::findClass(const char* name) {
    jclass cls = mainEnv->FindClass(name);
    if (!cls) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        mainEnv->ExceptionClear();
        ADD_FAILURE() << "class not found: " << name;
    }
    return cls;
}

void Jvm::callStatic(const char* className, const char* method) {
    jclass cls = findClass(className);
    if (!cls) return;
    jmethodID id = mainEnv->GetStaticMethodID(cls, method, "()V");
    if (!id) {
        mainEnv->ExceptionClear();
        ADD_FAILURE() << "no method " << className << "." << method;
    } else {
        mainEnv->CallStaticVoidMethod(cls, id);
        if (mainEnv->ExceptionCheck()) {
            mainEnv->ExceptionDescribe();
            mainEnv->ExceptionClear();
            ADD_FAILURE() << className << "." << method << " threw";
        }
    }
    mainEnv->DeleteLocalRef(cls);
}

std::vector<std::u16string> Jvm::takeRecordsUtf16() {
    std::vector<std::u16string> records;
    jclass cls = findClass("org/example/clubroom/HostRecord");
    if (!cls) return records;
    jmethodID take = mainEnv->GetStaticMethodID(cls, "take", "()[Ljava/lang/String;");
    auto lines = static_cast<jobjectArray>(mainEnv->CallStaticObjectMethod(cls, take));
    if (mainEnv->ExceptionCheck() || !lines) {
        mainEnv->ExceptionClear();
        ADD_FAILURE() << "HostRecord.take failed";
        mainEnv->DeleteLocalRef(cls);
        return records;
    }
    for (jsize i = 0; i < mainEnv->GetArrayLength(lines); ++i) {
        auto line = static_cast<jstring>(mainEnv->GetObjectArrayElement(lines, i));
        // The length counts UTF-16 units and the region copy takes them unconverted, so unpaired
        // surrogates and NULs reach the test as Java wrote them.
        std::u16string units(static_cast<std::size_t>(mainEnv->GetStringLength(line)), u'\0');
        mainEnv->GetStringRegion(line, 0, static_cast<jsize>(units.size()),
                                 reinterpret_cast<jchar*>(units.data()));
        records.push_back(std::move(units));
        // Freed on each pass so that a long record doesn't pile up local references.
        mainEnv->DeleteLocalRef(line);
    }
    mainEnv->DeleteLocalRef(lines);
    mainEnv->DeleteLocalRef(cls);
    return records;
}

std::vector<std::string> Jvm::takeRecords() {
    std::vector<std::string> records;
    // Unpaired surrogates turn into U+FFFD here; a test about them needs takeRecordsUtf16.
    for (auto& line : takeRecordsUtf16()) records.push_back(hosts::utf16ToUtf8(line));
    return records;
}

hosts::JniHostBridge::Options JniTest::hostClasses() {
    hosts::JniHostBridge::Options options;
    options.activityClass = "org/example/clubroom/AppActivity";
    options.pelloraClass = "jp/ravu/Pellora/Pellora";
    options.nendClass = "org/example/clubroom/NendModule";
    options.imobileClass = "org/example/clubroom/IMobileModule";
    return options;
}

// The log sink goes in before the bridge so that lines logged while it is built are collected.
// Records and VM output are taken last and thrown away, which leaves out anything from earlier
// tests or from the setup itself.
void JniTest::SetUp() {
    ASSERT_NE(Jvm::vm(), nullptr);
    common::Settings::getInstance().reload();
    engine::setLogSink([this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        logs_.push_back(line);
    });
    Ext::HostBridge::setInstance(std::make_unique<hosts::JniHostBridge>(Jvm::vm(), hostClasses()));
    Jvm::takeRecords();
    Jvm::takeOutput();
}

// The sink captures this fixture, so it must be replaced before the fixture dies. The queue,
// notification center and settings are reset after the bridge is gone, to keep one test's
// leftovers from the next.
void JniTest::TearDown() {
    Ext::HostBridge::setInstance(nullptr);
    engine::setLogSink({});
    engine::MainThreadQueue::getInstance().drain();
    engine::NotificationCenter::getInstance().clear();
    common::Settings::getInstance().reload();
    EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
    // The expectation above doesn't stop the function, so the exception is still cleared and can't
    // fail the next test too.
    if (env()->ExceptionCheck()) env()->ExceptionClear();
    EXPECT_EQ(Jvm::takeOutput(), "") << "the JVM complained (checked JNI)";
}

std::vector<std::string> JniTest::logLines() {
    std::lock_guard lock(logMutex_);
    return logs_;
}

int JniTest::logCount(const std::string& text) {
    std::lock_guard lock(logMutex_);
    int n = 0;
    // Adds one per matching line, however often the text occurs in it.
    for (auto& line : logs_) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace jnitest
