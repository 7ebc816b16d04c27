// The user's own files outlive what happens to the process writing them: a writer killed at any
// moment leaves the earlier file or the new one, never a mix or nothing, and a disk that fills up
// mid-write leaves the earlier history whole.
#include "core/data/dataerror.h"
#include "core/places/bookmarks.h"
#include "core/places/readerstate.h"
#include "core/search/searchhistory.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace palora::searchhistory {
namespace {

using Entries = std::vector<std::string>;

// Two histories big enough that writing one takes a while, so that kills land mid-write.
Entries Generation(char mark) {
    Entries entries;
    for (int i = 0; i < 4000; ++i)
        entries.push_back(std::string(1, mark) + " query " + std::to_string(i));
    return entries;
}

// Runs `work` in a child process; returns its process id.
template <typename Work> pid_t Spawn(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    return child;
}

// A user's file, in two versions big enough that writing one takes a while, so that kills land
// mid-write.
struct UserFile {
    const char *name;
    std::function<void(const std::string &path, bool second)> write;
    // 1 or 2 for the version the file holds whole, 0 for anything else.
    std::function<int(const std::string &path)> version;
};

places::ReaderState StateGeneration(int line) {
    places::ReaderState state;
    for (int book = 0; book < 2000; ++book)
        state.books.push_back({{book % 2, book % 50}, line, std::nullopt, false});
    state.front = 0;
    return state;
}

std::vector<places::Bookmark> BookmarkGeneration(const std::string &note) {
    std::vector<places::Bookmark> bookmarks;
    for (int line = 0; line < 2000; ++line)
        bookmarks.push_back({{{0, 1}, line, std::nullopt, false}, "book", 1, 1, "words", "", note});
    return bookmarks;
}

std::vector<UserFile> UserFiles() {
    return {
        {HistoryFileName,
         [](const std::string &path, bool second) {
             WriteHistory(path, Generation(second ? 'b' : 'a'));
         },
         [](const std::string &path) {
             const Entries found = ReadHistory(path);
             return found == Generation('a') ? 1 : found == Generation('b') ? 2 : 0;
         }},
        {places::StateFileName,
         [](const std::string &path, bool second) {
             places::WriteReaderState(path, StateGeneration(second ? 2 : 1));
         },
         [](const std::string &path) {
             const places::StateRead read = places::ReadReaderState(path);
             return read.state == StateGeneration(1) ? 1 : read.state == StateGeneration(2) ? 2 : 0;
         }},
        {places::BookmarksFileName,
         [](const std::string &path, bool second) {
             places::WriteBookmarks(path, BookmarkGeneration(second ? "second" : "first"));
         },
         [](const std::string &path) {
             const auto &found = places::ReadBookmarks(path).parsed.bookmarks;
             return found == BookmarkGeneration("first")    ? 1
                    : found == BookmarkGeneration("second") ? 2
                                                            : 0;
         }},
    };
}

TEST(UserFiles, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
    for (const UserFile &file : UserFiles()) {
        SCOPED_TRACE(file.name);
        test::TempDir folder;
        const std::string path = (folder / file.name).string();
        file.write(path, false);
        std::mt19937 random(20261215);
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(round);
            const pid_t writer = Spawn([&] {
                for (int i = 0;; ++i)
                    file.write(path, i % 2 == 0);
            });
            ASSERT_GT(writer, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            ::kill(writer, SIGKILL);
            int status = 0;
            ::waitpid(writer, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status));
            ASSERT_NE(file.version(path), 0);
        }
    }
}

// A file size limit makes the write fail as a full disk does, for root too.
TEST(UserFiles, ADiskThatFillsUpMidWriteLeavesTheEarlierHistory) {
    test::TempDir folder;
    const std::string path = (folder / HistoryFileName).string();
    WriteHistory(path, {"older", "oldest"});
    const pid_t writer = Spawn([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteHistory(path, Generation('c'));
        } catch (const DataError &error) {
            ::_exit(error.path() == path ? 0 : 2); // told, naming the history
        }
        ::_exit(1);
    });
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save is told, naming the file";
    EXPECT_EQ(ReadHistory(path), (Entries{"older", "oldest"}));
}

} // namespace
} // namespace palora::searchhistory
