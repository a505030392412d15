// What start-up says when it cannot go on: the reason on the terminal and, for the window, what
// it means for the player.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "AppFixture.h"
#include "app/AppSetup.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
// Serves as both user and group id for the child process.
constexpr uid_t Nobody = 65534;

// Preparation runs in a forked child because it changes state that belongs to the whole process:
// the user id and the open key-value store. The parent only arranges folders and compares the
// texts.
class StartupErrorTest : public AppTest {
protected:
    // The folders the game would use by default (the source tree's content), with the save in `data`.
    app::Folders folders(const fs::path& data) {
        // Only the save folder is set; the other options keep their defaults, so the content is
        // the real one unless a case replaces it.
        app::AppOptions options;
        options.dataDir = data.string();
        app::Folders f;
        app::StartupError e;
        EXPECT_TRUE(app::resolveFolders(options, f, e)) << e.message;
        return f;
    }
    // prepareEngine in a child process, as a user other than root when the test runs as root
    // (root writes into any folder); the child hands back the message and the advice.
    static app::StartupError prepareInChild(const app::Folders& f) {
        // The pipe carries the child's result back, since memory written after the fork is not
        // shared.
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            // The group must be changed first: once the user is no longer root, setgid would be
            // refused. Exit code 3 makes the parent's status check fail, so a child that kept
            // root's rights is not taken for a result.
            if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(3);
            // The child inherits the parent's open store through the fork and has to close it
            // before prepareEngine opens the one under test.
            engine::KeyValueStore::getInstance().close();
            app::StartupError e;
            bool ok = app::prepareEngine(f, e);
            // A zero byte parts the message from the advice, as neither text contains one. Success
            // is sent as the message ok.
            std::string text = (ok ? "ok" : e.message) + '\0' + e.advice;
            (void)!::write(out[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(out[1]);
        std::string text;
        char buf[512];
        // Reads until the end of the pipe, which comes only because the parent has closed its own
        // writing end. Reading before waitpid also keeps a long message from blocking the child on
        // a full pipe.
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // A child that wrote nothing leaves no zero byte; then the whole text, here empty, is the
        // message and the advice is empty.
        size_t zero = text.find('\0');
        return {text.substr(0, zero), zero == std::string::npos ? "" : text.substr(zero + 1)};
    }
};

TEST_F(StartupErrorTest, EachFailureGivesItsRealReasonAndWhatItMeansForThePlayer) {
    struct Case {
        const char* what;
        // Called in the parent just before its case runs, so files are made with the parent's
        // rights and then met by the child with its own.
        std::function<app::Folders()> arrange;
        const char* message;  // a fragment of the terminal line
        const char* advice;
    };
    const Case cases[] = {
        {"everything there",
         [&] {
             // Open to everyone, because the child may run as another user and must be able to
             // create the save.
             app::Folders f = folders(dir / "ok");
             ::chmod(f.data.c_str(), 0777);
             return f;
         },
         "ok", ""},
        {"an empty content folder",
         [&] {
             app::Folders f = folders(dir / "empty-data");
             fs::create_directories(dir / "empty");
             f.resources = {(dir / "empty").string()};
             return f;
         },
         "the game's content is incomplete: ", "游戏资源不完整，无法启动。请重新安装游戏。"},
        {"content without its loading screen",
         [&] {
             app::Folders f = folders(dir / "partial-data");
             // A full copy with one file taken out, so that the message can name exactly what is
             // missing.
             fs::copy(f.resources[0], dir / "partial", fs::copy_options::recursive);
             fs::remove(dir / "partial" / "layouts" / "Loading.json");
             f.resources[0] = (dir / "partial").string();
             return f;
         },
         "1 file missing (layouts/Loading.json) in ", "游戏资源不完整，无法启动。请重新安装游戏。"},
        {"a save folder that takes no file",
         [&] {
             // Mode 0555 lets the child enter and read the folder but create nothing in it.
             app::Folders f = folders(dir / "locked");
             ::chmod(f.data.c_str(), 0555);
             return f;
         },
         "cannot write in the save folder ", "无法写入存档文件夹，游戏无法启动。请检查这个文件夹的权限。"},
        {"a save that cannot be written",
         [&] {
             app::Folders f = folders(dir / "kept");
             {
                 // The inner scope ends this store before its file is made read-only. The folder
                 // stays writable, so it is the file and not the folder that stops the child.
                 engine::KeyValueStore other;
                 EXPECT_TRUE(other.open(f.data + "/" + app::SaveFileName));
                 other.setIntegerForKey("app_money", 1);
             }
             ::chmod(f.data.c_str(), 0777);
             ::chmod((f.data + "/" + app::SaveFileName).c_str(), 0444);
             return f;
         },
         "cannot write the save ", "存档文件无法写入，游戏无法启动。请检查这个文件的权限。"},
    };
    ::chmod(dir.c_str(), 0755);  // the child, as another user, must reach the folders
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::StartupError e = prepareInChild(c.arrange());
        // The message holds paths that change with the test's folder, so only a fragment is looked
        // for; the advice is fixed and compared in full.
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        EXPECT_EQ(e.advice, c.advice);
    }
}

TEST_F(StartupErrorTest, ASaveHeldByAnotherGameSaysSo) {
    app::Folders f = folders(dir / "shared");
    // Two pipes keep the processes in step: ready tells the parent that the save is held, done
    // tells the holder that it may leave.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        engine::KeyValueStore store;
        bool opened = store.open(f.data + "/" + app::SaveFileName);
        store.setIntegerForKey("app_money", 1);
        // A failed open is reported as n, so the test stops at the assertion instead of trying a
        // save that nobody holds.
        char c = opened ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the holder has opened the save. Without this wait prepareEngine could get there
    // first and succeed.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    engine::KeyValueStore::getInstance().close();
    app::StartupError e;
    EXPECT_FALSE(app::prepareEngine(f, e));
    EXPECT_NE(e.message.find("another clubroom is using it"), std::string::npos) << e.message;
    EXPECT_EQ(e.advice, "存档正被另一个运行中的游戏使用。请先关掉那个游戏，再重新打开。");
    // The window puts the advice first, then a blank line, then the technical message.
    EXPECT_EQ(e.windowText(), e.advice + "\n\n" + e.message);
    (void)!::write(done[1], "x", 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
}

}  // namespace
}  // namespace apptest
