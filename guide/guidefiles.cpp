/*
 * Turns topic, page and frame numbers into titles, file names, pauses and pointer places. Page
 * requests are checked against the topic's range and then mapped by PageFilesOf(), while the timed
 * demonstrations come from fixed tables whose frame numbers SearchFrame() and BookFramePicture()
 * turn into names. Nothing here opens a file. An item's position in its table is also its number
 * elsewhere, so the tables, the gestures and the switches on item numbers have to change together.
 */
#include "guide/guidefiles.h"

#include <array>

namespace palora::guide {

namespace {

const QString SearchTitle = QStringLiteral("การใช้งานเมนูหลัก - ค้นหา");
const QString BooksTitle = QStringLiteral("การใช้งานเมนูหลัก - คัมภีร์");

QString Jpg(const QString &stem) { return stem + QStringLiteral(".jpg"); }
QString Numbered(const char *prefix, int number, const char *suffix) {
    return QLatin1String(prefix) + QString::number(number) + QLatin1String(suffix);
}

// Frames `first` to `last`, `pauseMs` apart.
std::vector<Frame> Evenly(int first, int last, int pauseMs) {
    // Evenly(10, 12, 3000) gives frames 10, 11 and 12 with pauses of 0, 3000 and 3000 ms. With
    // equal ends there is one frame and `pauseMs` is not used.
    std::vector<Frame> frames;
    for (int f = first; f <= last; ++f)
        frames.push_back({f, f == first ? 0 : pauseMs});
    return frames;
}

// The query forms: 4 s apart, and 5 s more to read the first frame.
std::vector<Frame> QueryForm(int first) {
    // QueryForm(8) gives frames 8 to 11, waiting 0, 9000, 4000 and 4000 ms.
    return {{first, 0}, {first + 1, 9000}, {first + 2, 4000}, {first + 3, 4000}};
}

// The search frames are screenshots of the reader halved to 600 × 350; these are the places
// of the parts a frame is about there (palora-guide checks them against its pictures).
constexpr QPoint ReadingText(300, 200);
constexpr QPoint QueryBox(300, 148);
constexpr QPoint VolumeList(345, 174);
constexpr QPoint TogetherBox(250, 200);
constexpr QPoint SearchButton(268, 222);
constexpr QPoint WordList(200, 100);
constexpr QPoint PlaceList(500, 100);
// The results view's show/hide button, which keeps its place either way.
constexpr QPoint ResultsToggle(29, 62);

struct Gesture {
    QPoint at;
    bool click;
};

// The pointer on each frame of an item, from its first frame on.
const std::array<std::vector<Gesture>, 9> &Gestures() {
    static const std::vector<Gesture> queryForm = {
        {QueryBox, false}, {SearchButton, true}, {WordList, false}, {PlaceList, true}};
    // The outer index is the item's place in SearchDemonstrations(), the inner one the frame's
    // distance from the item's first frame. The empty entry for item 7, the paged results, keeps
    // item 8 at its own index.
    static const std::array<std::vector<Gesture>, 9> gestures = {{
        {{ReadingText, false},
         {QueryBox, true},
         {QueryBox, false},
         {VolumeList, true},
         {SearchButton, true},
         {WordList, false}},
        queryForm,
        queryForm,
        queryForm,
        queryForm,
        queryForm,
        {{QueryBox, false},
         {TogetherBox, true},
         {SearchButton, true},
         {WordList, false},
         {PlaceList, true}},
        {},
        {{ResultsToggle, false},
         {ResultsToggle, true},
         {ResultsToggle, false},
         {ResultsToggle, false},
         {ResultsToggle, true},
         {ResultsToggle, false},
         {ResultsToggle, false}},
    }};
    return gestures;
}

// Page 1 of a book topic has the book's own text. The canon books go on with texts they share
// with the Tipitaka (page 4 keeps page 3's), Milinda and the encyclopedia with a second text of
// their own; the other pages have none.
QString BookText(int topic, int page) {
    // For topic 200, page 1 is "b200.rtf", page 2 "b101.rtf" and pages 3 and 4 "b102.rtf". For
    // topic 300, page 1 is "b300.rtf" and page 2 "b301.rtf". Page 0 falls through to an empty
    // name.
    if (page == 1)
        return Numbered("b", topic, ".rtf");
    if (topic == 600)
        return {};
    if (topic == 300 || topic == 500)
        return page == 2 ? Numbered("b", topic + 1, ".rtf") : QString();
    switch (page) {
    case 2: return QStringLiteral("b101.rtf");
    case 3:
    case 4: return QStringLiteral("b102.rtf");
    case 5: return QStringLiteral("b103.rtf");
    default: return {};
    }
}

} // namespace

QString TopicTitle(int topic) {
    const auto book = [](const char *name) {
        return BooksTitle + QStringLiteral(" > ") + QString::fromUtf8(name);
    };
    switch (topic) {
    case MainTopic: return QStringLiteral("แนะนำการใช้งานเมนูหลัก");
    case BooksTopic: return BooksTitle;
    case SearchTopic: return SearchTitle;
    case IntroTopic: return QStringLiteral("การใช้งานเมนูหลัก - แนะนำ");
    case KeysTopic: return SearchTitle + QStringLiteral(" > คีย์ลัดให้ทำหน้าที่ต่างๆ");
    case 100: return book("การใช้งานพระไตรปิฎก");
    case 200: return book("การใช้งานอรรถกถา");
    case 300: return book("การใช้งานมิลินทปัญหา");
    case 400: return book("การใช้งานวิสุทธิมรรค");
    case 500: return book("การใช้งานสารานุกรม");
    case 600: return book("การใช้งานบทสวดต่างๆ");
    case SearchDemoTopic:
    case SearchResultsTopic: return SearchTitle;
    default: break;
    }
    // A book demonstration takes its book's title: 9200 is looked up again as 200. The second
    // lookup cannot come back here, because a book topic is at most 600.
    if (topic > BookDemoOffset && IsBookTopic(topic - BookDemoOffset))
        return TopicTitle(topic - BookDemoOffset);
    return {};
}

bool IsBookTopic(int topic) { return topic >= 100 && topic <= 600 && topic % 100 == 0; }

int FirstPage(int topic) { return topic == SearchResultsTopic ? FirstResultsPage : 0; }

// The -1 for other codes lies below FirstPage(), so PageFilesOf() finds no valid page for them,
// not even page 0.
int LastPage(int topic) {
    switch (topic) {
    case MainTopic: return 4;
    case BooksTopic: return 1;
    case SearchTopic: return 1;
    case IntroTopic: return 5;
    case KeysTopic: return 0;
    case 100:
    case 200:
    case 400: return 6;
    case 300: return 3;
    case 500: return 10;
    case 600: return 3;
    case SearchResultsTopic: return LastResultsPage;
    default: return -1;
    }
}

std::optional<PageFiles> PageFilesOf(int topic, int page) {
    // Both ends are checked first, so the code below can compute names and the index into `later`
    // from `page` without checking again.
    if (page < FirstPage(topic) || page > LastPage(topic))
        return std::nullopt;
    switch (topic) {
    case MainTopic:
        // Pages count from 0 but these files from 1: page 0 is "a001.jpg" with "m1.rtf".
        return PageFiles{Numbered("a00", page + 1, ".jpg"), Numbered("m", page + 1, ".rtf"),
                         Placement::Corner};
    case BooksTopic:
        // Page 0 of the books topic is the main topic's first page, with its picture, text and
        // corner placement.
        if (page == 0)
            return PageFilesOf(MainTopic, 0);
        return PageFiles{QStringLiteral("b100.jpg"), {}, Placement::Centred};
    case SearchTopic:
        if (page == 0)
            return PageFiles{QStringLiteral("A002.jpg"), QStringLiteral("m2.rtf"),
                             Placement::Centred};
        return PageFiles{QStringLiteral("B700.jpg"), QStringLiteral("S1.rtf"), Placement::Centred};
    case IntroTopic:
        if (page == 0)
            return PageFiles{QStringLiteral("A003.jpg"), QStringLiteral("m3.rtf"),
                             Placement::Corner};
        // Pages 1 to 5 show "B1000.jpg" to "B1004.jpg" beside the same text as page 0.
        return PageFiles{Numbered("B100", page - 1, ".jpg"), QStringLiteral("m3.rtf"),
                         Placement::Centred};
    case KeysTopic: return PageFiles{{}, {}, Placement::KeyPage};
    case SearchResultsTopic:
        // The page number goes whole into the picture's name, but the text takes its last digit:
        // page 203 is "B77203.jpg" with "S203.rtf".
        return PageFiles{Numbered("B77", page, ".jpg"), Numbered("S20", page - 200, ".rtf"),
                         Placement::Centred};
    default: break;
    }
    // The book topics: "b" + topic code + page ("b100" ... "b106"), and the encyclopedia's
    // later pages under names of their own.
    PageFiles files;
    // Pages 0 to 7 follow the common pattern, "b500.jpg" to "b507.jpg". Pages 8, 9 and 10 take
    // entries 0, 1 and 2 of `later`.
    if (topic == 500 && page >= 8) {
        static const std::array<const char *, 3> later = {"b50a", "b580", "b590"};
        files.picture = Jpg(QLatin1String(later[std::size_t(page - 8)]));
    } else {
        files.picture = Numbered("b", topic + page, ".jpg");
    }
    files.text = BookText(topic, page);
    return files;
}

QString HotkeyFile() { return QStringLiteral("hotkey.gid"); }

QString KeyPicture(int key) { return Numbered("hkf", key, ".jpg"); }

const std::vector<Demonstration> &SearchDemonstrations() {
    // Static, because the player and the menu actions keep pointers and references to these
    // entries; they stay valid as long as the list is not changed or rebuilt.
    static const std::vector<Demonstration> items = {
        {QStringLiteral("การใช้งานทั่วไป"),
         {{2, 0}, {3, 4000}, {4, 4000}, {5, 9000}, {6, 4000}, {7, 4000}}},
        {QStringLiteral("ค้นวลีแบบมี * นำหน้า"), QueryForm(8)},
        {QStringLiteral("ค้นวลีแบบมี * ตามหลัง"), QueryForm(12)},
        {QStringLiteral("ค้นวลีแบบมี * นำหน้าและตามหลัง"), QueryForm(16)},
        {QStringLiteral("ค้นวลีแบบมี * อย่างเดียว"), QueryForm(20)},
        {QStringLiteral("ค้นวลีหลายวลีที่อยู่ติดกัน"), QueryForm(24)},
        // Longer after the frames that show a typed query or the results.
        {QStringLiteral("ค้นวลีหลายวลีที่อยู่ในข้อ/หน้าเดียวกัน"),
         {{28, 0}, {29, 3000}, {30, 6000}, {31, 3000}, {32, 6000}}},
        {QStringLiteral("การดูผลลัพธ์จากการค้นหา"), {}},
        {QStringLiteral("การซ่อนผลลัพธ์ที่ได้จากการค้นหา"),
         {{100, 0}, {101, 3000}, {102, 5000}, {103, 3000}, {104, 5000}, {105, 3000}, {106, 5000}}},
    };
    return items;
}

SearchFrameFiles SearchFrame(int item, int frame) {
    SearchFrameFiles files;
    // The same names as PageFilesOf() gives the results pages, and no pointer, since these pages
    // are turned by hand.
    if (item == SearchResultsItem) {
        files.picture = Numbered("B77", frame, ".jpg");
        files.text = Numbered("S20", frame - FirstResultsPage, ".rtf");
        return files;
    }
    if (item == HideResultsItem) {
        files.picture = Numbered("B70", frame, ".jpg");
        // Two frames share a text: 100 and 101 show "S100.rtf", 102 and 103 "S101.rtf", and the
        // rest "S102.rtf".
        files.text = Numbered("S", frame <= 101 ? 100 : frame <= 103 ? 101 : 102, ".rtf");
    } else {
        // Item 1, frame 8 is "B718.jpg" with "S7.rtf". Item 0, frame 7 is "B707.jpg" with
        // "S6.rtf", the text of frame 6 too.
        files.picture = QStringLiteral("B7%1%2.jpg").arg(item).arg(frame);
        // General use explains each of its first frames; the last two share a text.
        if (item == 0)
            files.text = Numbered("S", qMin(frame, 6), ".rtf");
        else
            files.text = Numbered("S", item + 6, ".rtf");
    }
    // The bounds keep an item outside 0 to 8 from indexing past either table.
    const auto &gestures = Gestures()[std::size_t(qBound(0, item, 8))];
    const auto &demo = SearchDemonstrations()[std::size_t(qBound(0, item, 8))];
    if (!demo.frames.empty()) {
        // Frame 5 of item 0, whose first frame is 2, has offset 3: the pointer stands on
        // VolumeList with the button down. An offset past the item's gestures leaves the pointer
        // at its default place without a click.
        const auto offset = std::size_t(qMax(0, frame - demo.frames.front().number));
        if (offset < gestures.size()) {
            files.pointer = gestures[offset].at;
            files.click = gestures[offset].click;
        }
    }
    return files;
}

QString PointerPicture(bool click) {
    return click ? QStringLiteral("mouse-click.bmp") : QStringLiteral("mouse-normal.bmp");
}

const std::vector<Demonstration> &BookDemonstrations() {
    // The order is tied to BodyItemShown(), which knows these items by number. The frame numbers
    // start a new ten for each item, and BookFramePicture() adds them to the book topic.
    static const std::vector<Demonstration> items = {
        {QStringLiteral("ดูสารบัญ"), Evenly(0, 6, 3000)},
        {QStringLiteral("ค้นหาภายในเล่ม"), Evenly(10, 12, 3000)},
        {QStringLiteral("คัดลอกข้อความ"), Evenly(20, 23, 3000)},
        {QStringLiteral("กระโดดไปยังหน้าที่ต้องการ"), Evenly(30, 33, 3000)},
        {QStringLiteral("กระโดดไปยังข้อที่ต้องการ"), Evenly(40, 43, 3000)},
        {QStringLiteral("เทียบอรรถกถา/พระไตรปิฎก"), Evenly(50, 56, 3000)},
        {QStringLiteral("สลับคัมภีร์"), Evenly(60, 69, 3000)},
        {QStringLiteral("พิมพ์ข้อความ"), Evenly(70, 72, 3000)},
        {QStringLiteral("ปิดคัมภีร์"), Evenly(80, 82, 3000)},
    };
    return items;
}

const std::vector<Demonstration> &EncyclopediaDemonstrations() {
    // The last two items have a single frame, so replayable() is false and the menu does not offer
    // to play them again.
    static const std::vector<Demonstration> items = {
        {QStringLiteral("สลับตำแหน่งแสดงรายการคำศัพท์"), Evenly(40, 42, 3000)},
        {QStringLiteral("คัดลอกข้อความ"), Evenly(30, 33, 3000)},
        {QStringLiteral("สลับคัมภีร์"), Evenly(70, 79, 3000)},
        {QStringLiteral("พิมพ์ข้อความ"), Evenly(80, 80, 0)},
        {QStringLiteral("ปิดสารานุกรม"), Evenly(90, 90, 0)},
    };
    return items;
}

bool BodyItemShown(int item, int topic) {
    // Items 2, 6, 7 and 8 suit any book and reach the default. Topic 300 gets items 0 and 1
    // besides, topic 200 also 3 and 5, and topic 100 has the full list. Topic 600 is left with the
    // default ones.
    switch (item) {
    case 0: // "ดูสารบัญ"
    case 1: // "ค้นหาภายในเล่ม"
        return topic >= 100 && topic <= 400;
    case 3: // "กระโดดไปยังหน้าที่ต้องการ"
    case 5: // "เทียบอรรถกถา/พระไตรปิฎก"
        return topic == 100 || topic == 200;
    case 4: // "กระโดดไปยังข้อที่ต้องการ"
        return topic == 100;
    default: return true;
    }
}

QString BookFramePicture(int bookTopic, int frame) {
    // The 10 keeps frames clear of the numbered page pictures, which matters because names are
    // found whatever their case: frame 0 of topic 100 is "B110.jpg", past its last page
    // "b106.jpg". Frames 70 and 80 of topic 500 give 580 and 590, the pictures its pages 9 and 10
    // also use.
    return Numbered("B", bookTopic + 10 + frame, ".jpg");
}

} // namespace palora::guide
