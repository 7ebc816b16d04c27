// The picture board's roll: where a tall or a short picture stands after each tick.
#include "controls/tshowboard.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace palora::controls {
namespace {

const QColor Board(10, 20, 30);

// A picture whose row r has the colour (r % 256, r / 256, 200), so a pixel tells its row.
QImage RowNumbered(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, r, qRgb(r % 256, r / 256, 200));
    return image;
}

// The picture row the board shows at board row y, or -1 when it shows the board colour.
int RowShown(const TShowBoard &board, int y) {
    const QRgb pixel = board.surface().pixel(0, y);
    if (QColor(pixel) == Board)
        return -1;
    return qRed(pixel) + 256 * qGreen(pixel);
}

std::unique_ptr<TShowBoard> MakeBoard(int pictureHeight) {
    auto board = std::make_unique<TShowBoard>();
    board->resize(50, 400);
    board->setColor(Board);
    board->SetPicture(RowNumbered(50, pictureHeight));
    board->setActive(true);
    return board;
}

void Ticks(TShowBoard &board, int count) {
    for (int i = 0; i < count; ++i)
        board.tick();
}

// The text reads as soon as the board is on (no tick yet) and rises; once over the top it comes
// in again from the bottom. A tall picture starts at its top, a short one in the middle.
TEST(ShowBoard, APictureShowsAtOnceAndRisesAndStartsOverFromTheBottom) {
    const struct {
        int pictureHeight;
        int startRow; // the board row that shows picture row 0 before any tick
    } cases[] = {{600, 0}, {400, 0}, {100, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pictureHeight);
        auto board = MakeBoard(c.pictureHeight);
        EXPECT_EQ(RowShown(*board, c.startRow), 0) << "shown at once";
        EXPECT_EQ(RowShown(*board, c.startRow + 9), 9);
        Ticks(*board, 10);
        EXPECT_EQ(RowShown(*board, c.startRow), 10) << "risen ten rows";
        Ticks(*board, c.pictureHeight - 1 + c.startRow - 10);
        EXPECT_EQ(RowShown(*board, 0), c.pictureHeight - 1) << "the last row at the top";
        Ticks(*board, 1);
        EXPECT_EQ(RowShown(*board, 0), -1) << "gone over the top";
        EXPECT_EQ(RowShown(*board, 399), 0) << "and the top row comes in at the bottom";
        Ticks(*board, 399);
        EXPECT_EQ(RowShown(*board, 0), 0);
    }
}

TEST(ShowBoard, WithoutAPictureItShowsNoBitmap) {
    TShowBoard board;
    board.resize(200, 400);
    board.setColor(Board);
    board.setActive(true);
    // The 140-row placeholder is shorter than the board: it stands in the middle at once.
    const QImage &surface = board.surface();
    bool drawn = false;
    for (int y = 130; y < 270 && !drawn; ++y)
        for (int x = 0; x < 200 && !drawn; ++x)
            drawn = QColor(surface.pixel(x, y)) != Board;
    EXPECT_TRUE(drawn) << "the placeholder's text is on the board";
}

TEST(ShowBoard, IntervalChangesOnlyWhenSwitchedOffAndOn) {
    TShowBoard board;
    board.setInterval(5);
    board.setActive(true);
    board.setInterval(500);
    EXPECT_EQ(board.Interval(), 5);
    board.setActive(false);
    board.setInterval(500);
    EXPECT_EQ(board.Interval(), 500);
    board.setActive(true);
    board.setInterval(5);
    EXPECT_EQ(board.Interval(), 500);
}

TEST(ShowBoard, TheTimerDrivesTheTicks) {
    auto board = MakeBoard(600);
    board->setActive(false);
    board->setInterval(1);
    board->setActive(true);
    QTest::qWait(200);
    board->setActive(false);
    const int shown = RowShown(*board, 399);
    EXPECT_GE(shown, 0) << "after many ticks the picture has entered";
    QTest::qWait(50);
    EXPECT_EQ(RowShown(*board, 399), shown) << "switched off, it stands still";
}

} // namespace
} // namespace palora::controls
