// The guide's topics, their pages and demonstrations, and the names of the files under "guide/"
// each page or frame shows: the one place that knows how a page maps to the data files.
#pragma once

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace palora::guide {

// Topics with pages.
constexpr int MainTopic = 0;
constexpr int BooksTopic = 1;
constexpr int SearchTopic = 2;
constexpr int IntroTopic = 4;
constexpr int KeysTopic = 6;
// A timed search demonstration, and the search results that the arrows page through.
constexpr int SearchDemoTopic = 700;
constexpr int SearchResultsTopic = 701;
// A book or encyclopedia demonstration is its book topic + this.
constexpr int BookDemoOffset = 9000;

// Every page and frame is drawn into a picture of this size.
constexpr int PictureWidth = 600;
constexpr int PictureHeight = 350;
constexpr int KeyCount = 12;

// Where a page's JPEG stands in the page picture.
enum class Placement { Corner, Centred, KeyPage };

struct PageFiles {
    QString picture; // empty on the key page
    QString text;    // empty: the page has no text
    Placement placement = Placement::Centred;
};

// The title shown for a topic with pages; empty for any other code.
QString TopicTitle(int topic);
bool IsBookTopic(int topic); // 100, 200, ... 600
int FirstPage(int topic);
// The last page of a topic with pages; -1 for a topic without.
int LastPage(int topic);
// The files of a page; nothing for a page the topic does not have.
std::optional<PageFiles> PageFilesOf(int topic, int page);

// "guide/hotkey.gid" (twelve lines) and the key pictures "guide/hkf1.jpg" to "guide/hkf12.jpg".
QString HotkeyFile();
QString KeyPicture(int key);

// A timed frame: the pause before it (the first frame has none).
struct Frame {
    int number = 0;
    int pauseBeforeMs = 0;
};

struct Demonstration {
    QString caption;
    std::vector<Frame> frames; // empty: paged with the arrows instead of timed
    // Only a series of frames is worth playing again.
    bool replayable() const { return frames.size() > 1; }
};

// The items of `PopSearch` in order: 0 general use, 1 to 6 the query forms, 7 the results
// (paged), 8 hiding the results.
const std::vector<Demonstration> &SearchDemonstrations();
constexpr int SearchResultsItem = 7;
constexpr int HideResultsItem = 8;
constexpr int FirstResultsPage = 200;
constexpr int LastResultsPage = 205;

// What frame `frame` of search item `item` shows: its picture, its text, and the mouse pointer
// (its top left in the 600 × 350 page picture) with the button down where a click happens.
struct SearchFrameFiles {
    QString picture;
    QString text;
    QPoint pointer;
    bool click = false;
};
SearchFrameFiles SearchFrame(int item, int frame);
QString PointerPicture(bool click);

// The items of `PopBody` (books) and `PopSara` (the encyclopedia) in order.
const std::vector<Demonstration> &BookDemonstrations();
const std::vector<Demonstration> &EncyclopediaDemonstrations();
// Whether `PopBody` shows item `item` for book topic `topic`.
bool BodyItemShown(int item, int topic);
// Frame `frame` of a demonstration of book topic `bookTopic`.
QString BookFramePicture(int bookTopic, int frame);

} // namespace palora::guide
