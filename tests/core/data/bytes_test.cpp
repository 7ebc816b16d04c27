// Blocks that are filled before they are read: every size holds what is written to it, a move
// takes the block whole, and a large block let go serves one later block, not two.
#include "core/data/bytefile.h"
#include "core/data/bytes.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace palora {
namespace {

std::string Pattern(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + static_cast<char>(i * 7 + i / 4093));
    return bytes;
}

// Sizes about the point where blocks go to huge pages, and past one huge page.
const std::size_t Sizes[] = {0, 1, 4095, (1u << 20) - 1, 1u << 20, (2u << 20) + 3, 5u << 20};

TEST(Bytes, EverySizeHoldsWhatIsWrittenAndMovesWhole) {
    for (const std::size_t size : Sizes) {
        SCOPED_TRACE(size);
        const std::string pattern = Pattern(size, 'a');
        Bytes block(size);
        ASSERT_EQ(block.size(), size);
        if (size > 0)
            std::memcpy(block.data(), pattern.data(), size);
        Bytes moved(std::move(block));
        EXPECT_TRUE(block.empty());
        EXPECT_EQ(moved.view(), pattern);
        block = std::move(moved);
        EXPECT_EQ(block.view(), pattern);
        block.truncate(size / 2);
        EXPECT_EQ(block.view(), std::string_view(pattern).substr(0, size / 2));
    }
}

TEST(Bytes, ALargeBlockLetGoServesOneLaterBlock) {
    { Bytes first(3u << 20); }
    Bytes second(3u << 20);
    Bytes third(3u << 20);
    ASSERT_NE(second.data(), third.data());
    std::memcpy(second.data(), Pattern(second.size(), 'b').data(), second.size());
    std::memcpy(third.data(), Pattern(third.size(), 'c').data(), third.size());
    EXPECT_EQ(second.view(), Pattern(second.size(), 'b'));
    EXPECT_EQ(third.view(), Pattern(third.size(), 'c'));
}

TEST(Bytes, AFileReadWholeHoldsEveryByteOfIt) {
    const test::TempDir dir;
    for (const std::size_t size : Sizes) {
        SCOPED_TRACE(size);
        const std::string bytes = Pattern(size, 'f');
        test::WriteBytes(dir / "file", bytes);
        EXPECT_EQ(ReadOnlyFile((dir / "file").string()).readAll().view(), bytes);
    }
}

} // namespace
} // namespace palora
