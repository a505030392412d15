/*
 * Exercises FileUtils against real files in a temporary folder: finding names along the search
 * paths, reading and writing text and property lists, and the caches behind both. FileUtils is a
 * singleton, so the fixture saves its settings, points it at the test's own folder and puts
 * everything back at the end. Files are prepared and inspected with plain streams, independent of
 * the code under test, and captured log lines show which failures are reported. Several tests make
 * writes fail on purpose, through size limits, a blocked rename or a killed child process, to show
 * that the old content survives.
 */
#include "engine/platform/FileUtils.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/Log.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, the singleton's settings restored afterwards and log lines captured.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/clubroom-fileutils-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        savedSearchPaths_ = files().getSearchPaths();
        savedWritablePath_ = files().getWritablePath();
        // The sink captures this fixture and appends to its member, so it must not outlive the
        // test.
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }

    void TearDown() override {
        // The sink goes first: after it is cleared, nothing logged during the rest of the cleanup
        // can reach a fixture about to be destroyed.
        engine::setLogSink(nullptr);
        files().setSearchPaths(savedSearchPaths_);
        files().setWritablePath(savedWritablePath_);
        // With an error code remove_all reports trouble without throwing, so a leftover file does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static FileUtils& files() { return FileUtils::getInstance(); }

    std::string path(const std::string& rel) const { return root_ + "/" + rel; }

    // Creates parent folders as needed and writes without FileUtils, which therefore is not told
    // about the change; the cache tests depend on that. The stream is a temporary, so the file is
    // closed when the statement ends.
    void put(const std::string& rel, const std::string& content) const {
        fs::create_directories(fs::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << content;
    }

    // Reads without the search paths or caches. A missing file gives an empty string, the same as
    // an empty file.
    std::string read(const std::string& rel) const {
        std::ifstream in(path(rel), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Lists hidden names too, which is how a forgotten temporary file would show up. Sorting is
    // needed because directory iteration has no fixed order.
    std::vector<std::string> entries(const std::string& rel) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path(rel))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
    std::vector<std::string> logs_;
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritablePath_;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    put("mod/gameInfos/Item.plist", "mod");
    put("base/gameInfos/Item.plist", "base");
    put("base/gameInfos/Only.plist", "only base");
    // The first folder that has the name wins: Item.plist comes from mod although base has one
    // too, while Only.plist falls through to base. A folder may be given with or without a closing
    // slash.
    files().setSearchPaths({path("mod"), path("base") + "/"});

    EXPECT_EQ(files().fullPathForFilename("gameInfos/Item.plist"), path("mod/gameInfos/Item.plist"));
    EXPECT_EQ(files().getStringFromFile("gameInfos/Item.plist"), "mod");
    EXPECT_EQ(files().getStringFromFile("gameInfos/Only.plist"), "only base");
    EXPECT_EQ(files().fullPathForFilename("gameInfos/None.plist"), "");
    EXPECT_FALSE(files().isFileExist("gameInfos"));  // a folder is not a file

    files().setSearchPaths({path("base")});
    files().addSearchPath(path("mod"));
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{path("base"), path("mod")}));
    EXPECT_EQ(files().getStringFromFile("gameInfos/Item.plist"), "base");

    // Absolute paths bypass the search paths.
    EXPECT_EQ(files().fullPathForFilename(path("mod/gameInfos/Item.plist")),
              path("mod/gameInfos/Item.plist"));
    // An absolute path is still checked for existence, and a miss gives an empty string without a
    // log line.
    EXPECT_EQ(files().fullPathForFilename(path("mod/missing")), "");
    EXPECT_TRUE(logs_.empty());
}

TEST_F(FileUtilsTest, NamesMayNotClimbOutOfTheSearchPaths) {
    put("secret.txt", "secret");
    put("content/a/b.txt", "b");
    put("content/..dots", "dots");
    put("content/a../b", "dotted folder");
    files().setSearchPaths({path("content")});

    // A segment that is exactly two dots is refused wherever it stands, even in "a/..", which
    // would not leave the folder. Backslashes count as separators as well. The secret file does
    // exist, so an empty answer is not just a miss.
    const char* refused[] = {"../secret.txt", "a/../../secret.txt", "..", "a/..", "a\\..\\..\\secret.txt"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the count below covers one lookup only; readFile is
        // called after the count for the same reason.
        logs_.clear();
        EXPECT_EQ(files().fullPathForFilename(name), "");
        ASSERT_EQ(logs_.size(), 1u);
        EXPECT_NE(logs_[0].find(name), std::string::npos) << logs_[0];
        EXPECT_EQ(files().readFile(name), std::nullopt);
    }
    // Dots that are not a whole segment are ordinary names.
    EXPECT_EQ(files().getStringFromFile("..dots"), "dots");
    EXPECT_EQ(files().getStringFromFile("a../b"), "dotted folder");
    EXPECT_EQ(files().getStringFromFile("./a/b.txt"), "b");
}

TEST_F(FileUtilsTest, MissingFilesGiveEmptyResultsAndOneLogLine) {
    files().setSearchPaths({path("content")});
    // nullopt marks a file that could not be read and so differs from an empty string, which is
    // valid content.
    EXPECT_EQ(files().readFile("nothing.txt"), std::nullopt);
    EXPECT_TRUE(logs_.empty());  // readFile leaves reporting to the caller

    EXPECT_EQ(files().getStringFromFile("nothing.txt"), "");
    EXPECT_TRUE(files().getValueMapFromFile("nothing.plist").empty());
    EXPECT_TRUE(files().getValueVectorFromFile("nothing2.plist").empty());
    // One line from each of the three getters, in call order; the silent readFile adds none.
    ASSERT_EQ(logs_.size(), 3u);
    EXPECT_NE(logs_[0].find("nothing.txt"), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[1].find("nothing.plist"), std::string::npos) << logs_[1];
    EXPECT_NE(logs_[2].find("nothing2.plist"), std::string::npos) << logs_[2];
}

TEST_F(FileUtilsTest, BrokenPropertyListsAreReportedWithFileAndLine) {
    put("content/broken.plist", "<plist>\n<dict>\n\t<key>a</key>\n</dict>\n</plist>\n");
    put("content/list.plist", "<plist><array><integer>1</integer></array></plist>");
    put("content/map.plist", "<plist><dict><key>k</key><string>v</string></dict></plist>");
    files().setSearchPaths({path("content")});

    EXPECT_TRUE(files().getValueMapFromFile("broken.plist").empty());
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(path("content/broken.plist") + ":3: key \"a\" has no value"), std::string::npos)
        << logs_[0];

    // A root of the other kind is an error too, not a silent conversion.
    logs_.clear();
    // Both files are well-formed, and the end of the test reads them with the matching getters;
    // only the kind of the root makes these calls fail.
    EXPECT_TRUE(files().getValueMapFromFile("list.plist").empty());
    EXPECT_TRUE(files().getValueVectorFromFile("map.plist").empty());
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_NE(logs_[0].find("expected a <dict> at the root, found an <array>"), std::string::npos)
        << logs_[0];
    EXPECT_NE(logs_[1].find("expected an <array> at the root, found a <dict>"), std::string::npos)
        << logs_[1];

    EXPECT_EQ(files().getValueVectorFromFile("list.plist"), (ValueVector{Value(1)}));
    EXPECT_EQ(files().getValueMapFromFile("map.plist"), (ValueMap{{"k", Value("v")}}));
}

TEST_F(FileUtilsTest, ReadsTheAppleStyleFixtureThroughTheSearchPath) {
    // The first folder does not exist; it is passed over without a log line and the search goes on
    // to the next.
    files().setSearchPaths({path("nowhere"), CLUBROOM_TEST_DATA});
    ValueMap story = files().getValueMapFromFile("plist/apple_story.plist");
    EXPECT_EQ(engine::valueAt(story, "Chapter"), Value(1));
    EXPECT_EQ(engine::valueAt(story, "Lines").asValueVector().size(), 2u);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(FileUtilsTest, WrittenPropertyListsReadBack) {
    // The text holds characters that XML must escape as well as a four-byte UTF-8 character, and
    // the integer and the bool have to come back with their types.
    ValueMap post{{"post_user", Value("player")},
                  {"contents", Value("今天<也>要加油 & \"冲\" 😀")},
                  {"post_timestamp", Value(1700000000)},
                  {"kidoku", Value(true)}};
    ValueMap thread{{"1", Value(post)}, {"2", Value(post)}};
    ASSERT_TRUE(files().writeValueMapToFile(thread, path("TalkLog3.plist")));
    EXPECT_EQ(files().getValueMapFromFile(path("TalkLog3.plist")), thread);

    ValueVector list{Value(1), Value(2.5), Value("x")};
    ASSERT_TRUE(files().writeValueVectorToFile(list, path("list.plist")));
    EXPECT_EQ(files().getValueVectorFromFile(path("list.plist")), list);
}

TEST_F(FileUtilsTest, WriteReplacesTheFileAndLeavesNoTemporaryFile) {
    put("save/data.txt", "old");
    ::chmod(path("save/data.txt").c_str(), 0640);
    // The content goes to a temporary file that then takes the place of the old one, so the mode
    // has to be carried over explicitly.
    ASSERT_TRUE(files().writeStringToFile("new content", path("save/data.txt")));
    EXPECT_EQ(read("save/data.txt"), "new content");
    EXPECT_EQ(entries("save"), std::vector<std::string>{"data.txt"});
    struct stat st;
    ASSERT_EQ(::stat(path("save/data.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's mode survives the replacement

    // Empty content is a valid write that produces an empty file and no log line.
    ASSERT_TRUE(files().writeStringToFile("", path("save/empty.txt")));
    EXPECT_EQ(read("save/empty.txt"), "");
    EXPECT_TRUE(logs_.empty());
}

TEST_F(FileUtilsTest, AFailedWriteKeepsTheOldContent) {
    put("save/data.txt", "old");
    // The write itself fails: the file size limit is below the new content. Root is bound by it too.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that FileUtils can handle.
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked after the limit is restored, because the limit holds for
    // the whole process and would also hit files the test framework writes.
    bool written = files().writeStringToFile(std::string(4096, 'x'), path("save/data.txt"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    // The target is untouched because the failed bytes went to the temporary file, which is
    // removed as well.
    EXPECT_EQ(read("save/data.txt"), "old");
    EXPECT_EQ(entries("save"), std::vector<std::string>{"data.txt"});
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(path("save/data.txt") + "\" (write)"), std::string::npos) << logs_[0];
}

TEST_F(FileUtilsTest, AFailedRenameLeavesNoTemporaryFile) {
    // A non-empty folder at the target path makes the rename fail after the data is written.
    put("save/target/keep.txt", "kept");
    // A file cannot be renamed over a folder, so the last step fails and the finished temporary
    // file has to be cleaned up.
    EXPECT_FALSE(files().writeStringToFile("data", path("save/target")));
    EXPECT_EQ(entries("save"), std::vector<std::string>{"target"});
    EXPECT_EQ(read("save/target/keep.txt"), "kept");
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("(rename)"), std::string::npos) << logs_[0];

    // No folder at all, and a path that names a folder.
    EXPECT_FALSE(files().writeStringToFile("data", path("missing/data.txt")));
    EXPECT_FALSE(files().writeStringToFile("data", path("save/")));
    // Writing does not create missing parent folders; createDirectory is there for that.
    EXPECT_FALSE(fs::exists(path("missing")));
    // One line for the failed rename and one for each of the two refused paths.
    EXPECT_EQ(logs_.size(), 3u);
}

TEST_F(FileUtilsTest, WritableFolderIsCreatedAndEndsWithSlash) {
    // Both levels are missing here. Setting the path creates them and adds the closing slash, so
    // callers can append a file name directly.
    files().setWritablePath(path("user/data"));
    EXPECT_EQ(files().getWritablePath(), path("user/data/"));
    EXPECT_TRUE(fs::is_directory(path("user/data")));

    std::string file = files().getWritablePath() + "TalkLog1.plist";
    EXPECT_FALSE(files().removeFile(file));  // nothing to remove yet
    ASSERT_TRUE(files().writeStringToFile("x", file));
    EXPECT_TRUE(files().removeFile(file));
    EXPECT_FALSE(fs::exists(file));

    EXPECT_TRUE(files().createDirectory(path("a/b/c")));
    EXPECT_TRUE(files().createDirectory(path("a/b/c")));  // already there
    EXPECT_TRUE(fs::is_directory(path("a/b/c")));
    put("plain", "file");
    // A folder cannot be made below an ordinary file. The failure is told by the return value
    // alone, as the empty log shows.
    EXPECT_FALSE(files().createDirectory(path("plain/sub")));
    EXPECT_TRUE(logs_.empty());
}

// A process killed in the middle of a write leaves its temporary file; the next start removes
// exactly such files and nothing that only looks like one.
TEST_F(FileUtilsTest, InterruptedWritesAreRemovedAndNothingElse) {
    put("save/data.txt", "old");
    // Each of the first three names misses the temporary pattern in one point: no leading dot,
    // five characters after the dash where six are needed, or a "!" among the six.
    for (const char* other : {"data.tmp-abcdef", ".data.tmp-abcde", ".data.tmp-abc!ef", "notes.txt", "TalkLog1.plist"})
        put(std::string("save/") + other, "keep");
    // The write runs in a child process because the signal is meant to kill it. The child must
    // never return from this block, or it would run the fixture's cleanup and delete the folder
    // the parent still uses.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The write passes the file size limit and the default action of SIGXFSZ kills us mid-write.
        struct rlimit noCore{0, 0}, small{1024, 1024};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Set explicitly, since a child inherits an ignored signal and would then survive the
        // write.
        std::signal(SIGXFSZ, SIG_DFL);
        FileUtils::getInstance().writeStringToFile(std::string(64 * 1024, 'x'), path("save/data.txt"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that got through the write would exit normally, and the rest of the test would have
    // nothing to check.
    ASSERT_TRUE(WIFSIGNALED(status));
    // data.txt, the five other names and the temporary file make seven.
    ASSERT_EQ(entries("save").size(), 7u);  // the cut-short write's temporary file is there

    EXPECT_EQ(files().removeInterruptedWrites(path("save")), 1);
    // Sorted by byte value: dots come before capitals, capitals before small letters, and "!"
    // before "e".
    EXPECT_EQ(entries("save"), (std::vector<std::string>{".data.tmp-abc!ef", ".data.tmp-abcde", "TalkLog1.plist",
                                                         "data.tmp-abcdef", "data.txt", "notes.txt"}));
    EXPECT_EQ(read("save/data.txt"), "old");
    EXPECT_EQ(files().removeInterruptedWrites(path("no-such-folder")), 0);
}

TEST_F(FileUtilsTest, TablesAreParsedOnceAndReadAgainWhenTheirFileChanges) {
    auto table = [](int n) {
        return "<plist version=\"1.0\"><dict><key>n</key><integer>" + std::to_string(n) + "</integer></dict></plist>";
    };
    // Goes through the normal getter on each call, so it sees whichever table FileUtils holds to
    // be current.
    auto n = [&] { return engine::valueAt(files().getValueMapFromFile("t.plist"), "n").asInt(); };
    files().setSearchPaths({path("content")});
    put("content/t.plist", table(1));
    std::shared_ptr<const Value> first = files().readPropertyList("t.plist");
    ASSERT_NE(first, nullptr);
    // Comparing shared pointers compares addresses, so equality means the very same parsed object
    // and not merely an equal one.
    EXPECT_EQ(files().readPropertyList("t.plist"), first) << "the second read parses nothing";
    EXPECT_EQ(n(), 1);

    // Each way a file can change: replaced by another program (a new file renamed over it),
    // rewritten in place with another size, written through FileUtils, removed.
    put("content/new.plist", table(2));
    // Both tables have a one-digit number and so the same size; a check of the size alone would
    // miss this change.
    fs::rename(path("content/new.plist"), path("content/t.plist"));
    EXPECT_EQ(n(), 2);
    // Two more digits change the size, while the file itself stays the same one, as it is only
    // truncated and rewritten.
    put("content/t.plist", table(300));
    EXPECT_EQ(n(), 300);
    ASSERT_TRUE(files().writeStringToFile(table(4), path("content/t.plist")));
    EXPECT_EQ(n(), 4);
    ASSERT_TRUE(files().removeFile(path("content/t.plist")));
    // The cached table must not be served once its file is gone.
    EXPECT_EQ(files().readPropertyList("t.plist"), nullptr);
}

TEST_F(FileUtilsTest, LookupsAreRememberedUntilTheSearchPathsOrTheFilesChange) {
    files().setSearchPaths({path("first"), path("second")});
    put("second/a.txt", "second");
    EXPECT_EQ(files().fullPathForFilename("a.txt"), path("second/a.txt"));
    // A miss is remembered just like a hit, which matters for the file placed there below.
    EXPECT_EQ(files().fullPathForFilename("b.txt"), "");

    // Put there behind the engine's back: the remembered answers hold until told.
    put("first/a.txt", "first");
    put("first/b.txt", "b");
    EXPECT_EQ(files().fullPathForFilename("a.txt"), path("second/a.txt"));
    EXPECT_EQ(files().fullPathForFilename("b.txt"), "");
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathForFilename("a.txt"), path("first/a.txt"));
    EXPECT_EQ(files().fullPathForFilename("b.txt"), path("first/b.txt"));

    // What FileUtils writes or removes, and new search paths, are seen at once.
    ASSERT_TRUE(files().writeStringToFile("c", path("second/c.txt")));
    EXPECT_EQ(files().fullPathForFilename("c.txt"), path("second/c.txt"));
    // Removing the file drops the remembered answer, and the lookup falls through to the copy in
    // the second folder.
    ASSERT_TRUE(files().removeFile(path("first/a.txt")));
    EXPECT_EQ(files().fullPathForFilename("a.txt"), path("second/a.txt"));
    files().setSearchPaths({path("second")});
    // b.txt exists only in the first folder, which is no longer searched; a remembered hit would
    // still return its path.
    EXPECT_EQ(files().fullPathForFilename("b.txt"), "");
}
