// Whole-file writes: a reader sees the old file or the new one, never a part, and a writer that
// stops on the way leaves the old file and no temporary behind.
#include "core/data/bytefile.h"
#include "core/data/dataerror.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace palora {
namespace {

namespace fs = std::filesystem;

// Each test works in its own folder, named after the test, on a file that already holds "old", so
// that an early or a failed replacement shows.
class WholeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("palora-bytefile-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before TearDown may have left this folder, and a stale .part file in
        // it would upset the checks.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_path = (m_folder / "table").string();
        WriteWholeFile(m_path, "old");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
    std::string m_path;
};

TEST_F(WholeFiles, PiecesBecomeTheFileOnlyWhenFinished) {
    {
        // The block ends the writer's life before the last checks, so they see what remains once
        // the destructor has run after finish().
        WholeFileWriter writer(m_path);
        writer.write("ne");
        writer.write("");
        writer.write("w");
        EXPECT_EQ(ReadWholeFile(m_path), "old");
        writer.finish();
        EXPECT_THROW(writer.write("x"), DataError);
    }
    EXPECT_EQ(ReadWholeFile(m_path), "new");
    EXPECT_FALSE(fs::exists(m_path + ".part"));
}

TEST_F(WholeFiles, AnUnfinishedWriterLeavesTheOldFileAndNoPart) {
    {
        WholeFileWriter writer(m_path);
        writer.write("half of it");
    }
    EXPECT_EQ(ReadWholeFile(m_path), "old");
    EXPECT_FALSE(fs::exists(m_path + ".part"));
}

TEST_F(WholeFiles, AReusedBufferHoldsEachFileWhole) {
    // The long file comes first: the buffer then holds 1000 bytes when the 3 bytes of "old" are
    // read, and none of the earlier tail may show in the result.
    WriteWholeFile((m_folder / "long").string(), std::string(1000, 'x'));
    std::string buffer;
    EXPECT_EQ(ReadOnlyFile((m_folder / "long").string()).readAllInto(buffer),
              std::string(1000, 'x'));
    EXPECT_EQ(ReadOnlyFile(m_path).readAllInto(buffer), "old");
    EXPECT_EQ(ReadOnlyFile((m_folder / "long").string()).readAllInto(buffer).size(), 1000u);
}

} // namespace
} // namespace palora
