// The canon reading view over a library whose links and tables are known: the numbers of the
// first visible line, the compare button, jumps, contents and comparing.
#include "controls/tmyrichedit.h"
#include "core/data/lookupcache.h"
#include "platform/settings.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "views/canonview.h"
#include "views/contentpicker.h"
#include "writer/librarywriter.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::views {
namespace {

using shell::MakeRequest;
using test::ModalScript;

// Tipitaka volume 1: 400 lines, items of 10 lines, pages of 30; item 5 (lines 40-49, on page
// 2) links to Atthakatha volume 2 page 3. Atthakatha volumes of 300 lines, pages of 25 with
// headers; page 4 of volume 1 links back to Tipitaka 1 item 7. Milindapanha of 100 lines.
writer::Library KnownLibrary() {
    // SmallLibrary supplies the books that are not replaced below, among them the Milindapanha
    // whose text is exchanged through the pointer.
    writer::Library library = test::SmallLibrary();
    library.tipitaka = {test::MakeVolume("เล่ม ๑", 400, 30, 10, true),
                        test::MakeVolume("เล่ม ๒", 400, 30, 10, true)};
    // Volume 2 has lines in no item: only lines 0-9 and 50-59 are items 1 and 2.
    library.tipitaka[1].items = {{0, 9}, {50, 59}};
    // 300 lines in pages of 25 make 12 pages. These volumes have no items, so their links start
    // from pages.
    library.atthakatha = {test::MakeVolume("อรรถกถา ๑", 300, 25, 0, false),
                          test::MakeVolume("อรรถกถา ๒", 300, 25, 0, false)};
    // A link runs from volume and item to volume and page here, and from volume and page to volume
    // and item in the table below.
    library.tipitakaLinks = {{{1, 5}, {2, 3}}};
    // The link from page 1 is there on purpose: the Atthakatha test expects the compare button to
    // stay hidden on the first page in spite of it.
    library.atthakathaLinks = {{{1, 1}, {1, 1}}, {{1, 4}, {1, 7}}};
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back(test::Tis("มิลินท์ ") + std::to_string(i));
    library.milindapanha->text = writer::JoinCrLf(lines);
    return library;
}

class CanonView : public ::testing::Test {
protected:
    CanonView() {
        // The fixture has created the application folder by now, since members are constructed
        // before this body runs. The library must be in place before the first book is opened.
        writer::WriteLibrary(shell.appPath().toStdString(), KnownLibrary(),
                             {writer::CompressionLevel::Fast});
    }
    // Gives null when the window that came up is not a reading view, so callers check the result
    // before using it.
    TfrmBodyHCNT *open(shell::RequestCode request) {
        shell.openBook(request);
        QTest::qWait(200);
        return qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    }
    // Scrolls `line` to the top and lets the view update its numbers.
    void showLine(TfrmBodyHCNT *view, int line) {
        view->reBody->ScrollToLine(line);
        // The page, item and compare button follow a notification from the text. Sending it here
        // saves the test from waiting for the view to notice the scroll by itself.
        view->reBody->NotifyPosition();
        QApplication::processEvents();
        // ASSERT leaves this helper alone and not the calling test, which goes on after the
        // failure is recorded. It also requires the helper to return void.
        ASSERT_EQ(view->reBody->FirstRow(), line);
    }

    test::ShellFixture shell;
};

TEST_F(CanonView, TipitakaNumbersAndTheCompareButtonFollowTheFirstLine) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lbBookName->text(), QStringLiteral("เล่ม ๑"));
    struct Case {
        int line;
        const char *page;
        const char *item;
        bool compare;
    };
    const Case cases[] = {
        {0, "๑", "๑", false},
        {25, "๑", "๓", false}, // the first page names its own items, not always item 1
        {40, "๒", "๕", true},  // item 5 links to the commentary
        {50, "๒", "๖", false},
        {95, "๔", "๑๐", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        showLine(view, c.line);
        EXPECT_EQ(view->stPage->text(), QString::fromUtf8(c.page));
        EXPECT_EQ(view->stNum->text(), QString::fromUtf8(c.item));
        EXPECT_EQ(view->compareShown(), c.compare);
    }
}

// A line outside every item (a title, a heading between items) names the item that follows it,
// and the last item past the end: never item 0.
TEST_F(CanonView, ALineInNoItemNamesTheItemAroundIt) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 1));
    ASSERT_NE(view, nullptr);
    const struct {
        int line;
        const char *item;
    } cases[] = {{5, "๑"}, {15, "๒"}, {35, "๒"}, {55, "๒"}, {70, "๒"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        showLine(view, c.line);
        EXPECT_EQ(view->stNum->text(), QString::fromUtf8(c.item));
    }
}

TEST_F(CanonView, CachedTablesAnswerAsReadingAfreshDoes) {
    // Files changed in the last two seconds are never cached. A book stays open meanwhile, or
    // the main menu would come up.
    open(MakeRequest(shell::TipitakaCollection, 1));
    // Slightly more than the two seconds, so that the files just written by the fixture are old
    // enough to be cached.
    QTest::qWait(2100);
    for (shell::RequestCode request :
         {MakeRequest(shell::TipitakaCollection, 0), MakeRequest(shell::AtthakathaCollection, 0)}) {
        TfrmBodyHCNT *view = open(request);
        ASSERT_NE(view, nullptr);
        // Records what the bar shows at sampled places through the volume, with the cache on or
        // off. The switch is global, so it is set back to on before returning for whatever runs
        // next.
        auto shown = [&](bool cached) {
            lookupcache::SetEnabled(cached);
            QStringList numbers;
            // A step of 7 drifts against items of 10 and pages of 25 or 30 lines, so the samples
            // fall at varied places within them, first and last lines included.
            for (int line = 0; line < view->reBody->blockCount(); line += 7) {
                view->reBody->ScrollToLine(line);
                // Called directly so that the numbers are up to date before they are read on the
                // next line.
                view->reBodyVScroll();
                numbers << QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(view->reBody->FirstRow())
                               .arg(view->stPage->text(), view->stNum->text(),
                                    view->statusPanelText(2))
                               .arg(view->compareShown());
            }
            lookupcache::SetEnabled(true);
            return numbers;
        };
        // The two calls may run in either order; each sets the cache itself, so neither depends on
        // the other.
        EXPECT_EQ(shown(true), shown(false));
    }
}

TEST_F(CanonView, AtthakathaShowsThePageHeaderAndHidesItems) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::AtthakathaCollection, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->stNum->isHidden());
    showLine(view, 0);
    EXPECT_FALSE(view->compareShown()) << "the first page hides it even with a link";
    showLine(view, 80);
    EXPECT_EQ(view->stPage->text(), QStringLiteral("๔"));
    EXPECT_TRUE(view->compareShown());
    EXPECT_EQ(view->statusPanelWidth(2), 400);
    // The header belongs to the page of the top line, here page 4.
    EXPECT_EQ(view->statusPanelText(2), QStringLiteral("หัวหน้า 4"));
}

TEST_F(CanonView, MilindapanhaCountsPagesOfTwentyFiveLines) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::MilindapanhaCollection, 0));
    ASSERT_NE(view, nullptr);
    showLine(view, 24);
    EXPECT_EQ(view->stPage->text(), QStringLiteral("๑"));
    showLine(view, 25);
    EXPECT_EQ(view->stPage->text(), QStringLiteral("๒"));
    QTest::mouseClick(view->stPage, Qt::LeftButton);
    EXPECT_TRUE(view->edPage->isHidden()) << "no page jump in a single book";
}

TEST_F(CanonView, ItemJumpsGoToTheItemOrLeaveTheBoxOpen) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->stNum, Qt::LeftButton);
    ASSERT_TRUE(view->edNum->isVisible());
    EXPECT_EQ(view->edNum->text(), QStringLiteral("๑"));
    // Zero, a number past the last item and a text that is no number are treated alike: the box
    // stays open for another try.
    for (const char *unknown : {"0", "9999", "x"}) {
        view->edNum->setText(QString::fromLatin1(unknown));
        QTest::keyClick(view->edNum, Qt::Key_Return);
        EXPECT_TRUE(view->edNum->isVisible()) << unknown;
    }
    view->edNum->setText(QStringLiteral("12"));
    QTest::keyClick(view->edNum, Qt::Key_Return);
    EXPECT_TRUE(view->edNum->isHidden());
    EXPECT_EQ(view->stNum->text(), QStringLiteral("๑๒"));
    // Item 12 starts at line (12 - 1) * 10 = 110. Both the caret and the top of the view go there.
    EXPECT_EQ(view->reBody->textCursor().blockNumber(), 110);
    EXPECT_EQ(view->reBody->FirstRow(), 110);
}

TEST_F(CanonView, PageJumpsUseTheCollectionsPageTable) {
    struct Case {
        shell::RequestCode request;
        const char *typed;
        int line; // where the view goes, or -1 when the box must stay open
    };
    const Case cases[] = {
        {MakeRequest(shell::TipitakaCollection, 0), "5", 120},
        {MakeRequest(shell::TipitakaCollection, 0), " 13 ", 360},
        {MakeRequest(shell::TipitakaCollection, 0), "1", 0},
        {MakeRequest(shell::TipitakaCollection, 0), "0", -1},
        {MakeRequest(shell::TipitakaCollection, 0), "15", -1},
        {MakeRequest(shell::TipitakaCollection, 0), "", -1},
        {MakeRequest(shell::AtthakathaCollection, 0), "4", 75},
        {MakeRequest(shell::AtthakathaCollection, 0), "13", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in collection " +
                     std::to_string(shell::CollectionOf(c.request)));
        TfrmBodyHCNT *view = open(c.request);
        ASSERT_NE(view, nullptr);
        // Opening the same request can bring back the same view, its box still open after a
        // refused number. Page 1 exists in each volume used here, so this jump closes the box and
        // shows the number again, ready to be clicked.
        if (view->edPage->isVisible()) { // left open by the case before
            view->edPage->setText(QStringLiteral("1"));
            QTest::keyClick(view->edPage, Qt::Key_Return);
        }
        showLine(view, 30);
        const QString shownPage = view->stPage->text();
        QTest::mouseClick(view->stPage, Qt::LeftButton);
        ASSERT_TRUE(view->edPage->isVisible());
        EXPECT_EQ(view->edPage->text(), QStringLiteral("๒"));
        view->edPage->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(view->edPage, Qt::Key_Return);
        if (c.line < 0) {
            EXPECT_TRUE(view->edPage->isVisible());
            // The box takes the place of the number, so just one of the two shows at a time.
            EXPECT_TRUE(view->stPage->isHidden());
            EXPECT_EQ(view->reBody->FirstRow(), 30) << "the view does not move";
            EXPECT_EQ(view->stPage->text(), shownPage);
        } else {
            EXPECT_TRUE(view->edPage->isHidden());
            EXPECT_TRUE(view->stPage->isVisible());
            EXPECT_EQ(view->reBody->textCursor().blockNumber(), c.line);
            EXPECT_EQ(view->reBody->FirstRow(), c.line);
        }
    }
}

// Readers type the digits the bar shows: Thai digits jump as Arabic ones do. A number the
// volume does not have leaves the box open and says why, with the numbers there are.
TEST_F(CanonView, NumberBoxesTakeThaiDigitsAndSayWhyANumberIsNotThere) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    const struct {
        bool item; // the item box, else the page box
        const char *typed;
        int line;         // where the view goes, or -1: the box stays open
        const char *told; // in the status line when the box stays open
    } cases[] = {
        {true, "๑๒", 110, ""},          {true, "๙๙๙", -1, "ไม่มีข้อ ๙๙๙ ในเล่มนี้ (ข้อ ๑–๔๐)"},
        {true, "", -1, "พิมพ์หมายเลขข้อ"}, {false, "๕", 120, ""},
        {false, "1๓", 360, ""},         {false, "๑๕", -1, "ไม่มีหน้า ๑๕ ในเล่มนี้ (หน้า ๑–๑๔)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        showLine(view, 0);
        QLineEdit *box = c.item ? view->edNum : view->edPage;
        QTest::mouseClick(c.item ? view->stNum : view->stPage, Qt::LeftButton);
        ASSERT_TRUE(box->isVisible());
        // The click filled the box with the current number; without clearing it the committed text
        // would be added to that.
        box->clear();
        QInputMethodEvent commit; // as an input method sends Thai text
        commit.setCommitString(QString::fromUtf8(c.typed));
        QApplication::sendEvent(box, &commit);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed)) << "the box takes what was typed";
        QTest::keyClick(box, Qt::Key_Return);
        if (c.line >= 0) {
            EXPECT_TRUE(box->isHidden());
            EXPECT_EQ(view->reBody->FirstRow(), c.line);
            continue;
        }
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(view->reBody->FirstRow(), 0);
        EXPECT_TRUE(shell.main()->lbStatus()->text().startsWith(QString::fromUtf8(c.told)))
            << shell.main()->lbStatus()->text().toStdString();
        // Closes the box so that the number can be clicked again in the next case.
        QTest::keyClick(box, Qt::Key_Escape);
    }
}

// Ctrl+G and Ctrl+Shift+G, pressed as a user presses them, fill their box with the number the
// bar shows, in its Thai digits and selected: what is typed next replaces it. A number that is
// not there is told until the next jump that succeeds.
TEST_F(CanonView, TheKeysFillTheirBoxSelectedAndASuccessfulJumpEndsTheMessage) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool item;
        const char *missing; // typed first: not in the volume
        const char *told;
        const char *typed; // then this, over the number the box shows again
        int line;
    } cases[] = {
        {Qt::ControlModifier, true, "๙๙", "ไม่มีข้อ ๙๙", "๑๒", 110},
        {Qt::ControlModifier | Qt::ShiftModifier, false, "๑๕", "ไม่มีหน้า ๑๕", "๕", 120},
    };
    auto type = [](QLineEdit *box, const char *utf8) {
        QInputMethodEvent commit; // as an input method sends Thai text
        commit.setCommitString(QString::fromUtf8(utf8));
        QApplication::sendEvent(box, &commit);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        showLine(view, 30);
        // The keys are pressed while the text has the focus, as when reading, and must move the
        // focus into the box.
        view->reBody->setFocus();
        QLineEdit *box = c.item ? view->edNum : view->edPage;
        const QString shown = (c.item ? static_cast<QLabel *>(view->stNum) : view->stPage)->text();
        ASSERT_FALSE(shown.isEmpty());
        test::PressKey(shell.main(), Qt::Key_G, c.modifiers);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), shown);
        EXPECT_EQ(box->selectedText(), shown) << "typing replaces the number";
        // The box is not cleared first: the old number is selected, so the committed text replaces
        // it.
        type(box, c.missing);
        test::PressKey(shell.main(), Qt::Key_Return);
        ASSERT_TRUE(box->isVisible());
        EXPECT_TRUE(shell.main()->lbStatus()->text().startsWith(QString::fromUtf8(c.told)))
            << shell.main()->lbStatus()->text().toStdString();
        // The refused jump left the box open, so the second number is typed over whatever it holds
        // now.
        box->selectAll();
        type(box, c.typed);
        test::PressKey(shell.main(), Qt::Key_Return);
        EXPECT_TRUE(box->isHidden());
        EXPECT_EQ(view->reBody->FirstRow(), c.line);
        // The status line may say something else by now, but no longer that a number does not
        // exist.
        EXPECT_FALSE(shell.main()->lbStatus()->text().contains(QStringLiteral("ไม่มี")))
            << shell.main()->lbStatus()->text().toStdString();
        EXPECT_TRUE(box->statusTip().isEmpty()) << "not told again when the box next opens";
    }
}

// Esc in an open number box, pressed as a user presses it, gives up the jump: the box closes,
// the number shows again, the text keeps its place, and the main menu does not open.
TEST_F(CanonView, EscInANumberBoxCancelsItAndNothingElse) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    for (const bool item : {true, false}) {
        SCOPED_TRACE(item ? "item box" : "page box");
        showLine(view, 30);
        QLineEdit *box = item ? view->edNum : view->edPage;
        QLabel *number = item ? static_cast<QLabel *>(view->stNum) : view->stPage;
        const QString shown = number->text();
        QTest::mouseClick(number, Qt::LeftButton);
        box->setText(QStringLiteral("7"));
        // Set up before the key is pressed, so that a dialog opened by Esc would be noticed. No
        // dialog is expected, hence no steps.
        ModalScript script;
        test::PressKey(shell.main(), Qt::Key_Escape);
        // With no condition to end it early, this gives a menu 300 milliseconds to appear before
        // the count is checked.
        script.runUntil({}, 300);
        EXPECT_EQ(script.unscripted(), 0) << "no main menu";
        EXPECT_TRUE(box->isHidden());
        EXPECT_TRUE(number->isVisible());
        EXPECT_EQ(number->text(), shown);
        EXPECT_EQ(view->reBody->FirstRow(), 30);
        // Closing the box hands the focus back to the text. Losing the focus normally jumps, as
        // the next test shows, so Esc must give up the number before that happens.
        EXPECT_EQ(shell.main()->focusWidget(), view->reBody);
    }
}

TEST_F(CanonView, LeavingANumberBoxJumpsAsReturnDoes) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->stNum, Qt::LeftButton);
    view->edNum->setText(QStringLiteral("3"));
    view->reBody->setFocus(); // the box loses the focus
    QApplication::processEvents();
    EXPECT_TRUE(view->edNum->isHidden());
    EXPECT_EQ(view->reBody->FirstRow(), 20);

    QTest::mouseClick(view->stNum, Qt::LeftButton);
    view->edNum->setText(QStringLiteral("77"));
    view->reBody->setFocus();
    QApplication::processEvents();
    // The volume ends at item 40. A refused number keeps the box open even though the focus has
    // gone to the text.
    EXPECT_TRUE(view->edNum->isVisible()) << "item 77 does not exist";
    EXPECT_EQ(view->reBody->FirstRow(), 20);
}

TEST_F(CanonView, WhateverIsTypedIntoTheNumberBoxesNothingBreaks) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    for (QLineEdit *box : {view->edNum, view->edPage}) {
        QTest::mouseClick(box == view->edNum ? view->stNum : view->stPage, Qt::LeftButton);
        ASSERT_TRUE(box->isVisible());
        for (const char *typed : {"-1", "99999999", "1e3", "0x10", " ", "4294967297", "ก"}) {
            box->clear();
            // Committed as an input method does, so that Thai digits arrive too.
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(typed));
            QApplication::sendEvent(box, &commit);
            QTest::keyClick(box, Qt::Key_Return);
            // The box holds four characters at most, so the long numbers never arrive whole.
            EXPECT_LE(box->text().size(), 4) << typed;
            EXPECT_EQ(view->reBody->FirstRow(), 0) << typed;
        }
    }
}

TEST_F(CanonView, AMissingTableIsToldAndTheJumpEnds) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    // Taken away after the volume was opened, so it is the jump to an item that runs into the
    // absent table and not the opening of the book.
    std::filesystem::remove(shell.appPath().toStdString() + "bible/TPNDB.PAK");
    QTest::mouseClick(view->stNum, Qt::LeftButton);
    view->edNum->setText(QStringLiteral("12"));
    QString message;
    ModalScript script;
    // The message is copied while the box exists, and accepting the box lets the blocked key press
    // return.
    script.then<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    // The message box holds up the key press until it is closed. Posting the press to the event
    // loop lets runUntil start first and answer the box.
    QTimer::singleShot(0, [&] { QTest::keyClick(view->edNum, Qt::Key_Return); });
    ASSERT_TRUE(script.runUntil([&] { return !message.isEmpty(); }));
    EXPECT_TRUE(message.contains(QStringLiteral("TPNDB.PAK"))) << message.toStdString();
    EXPECT_EQ(view->reBody->FirstRow(), 0);
}

TEST_F(CanonView, SelectionFeedsTheSearchTextTheClipboardAndTheMenu) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    showLine(view, 40);
    // Called directly, this brings the menu entries up to date without opening the menu, which
    // would wait for a choice. It has to be called again after each change of selection or place.
    view->PopupMenu1Popup();
    EXPECT_FALSE(view->pimCopy->isEnabled());
    EXPECT_FALSE(view->pimSelPrint->isEnabled());
    EXPECT_TRUE(view->imnLink->isVisible());
    EXPECT_EQ(view->imnLink->text(), QStringLiteral("เทียบอรรถกถา"));
    EXPECT_FALSE(view->btnCopyText->isEnabled());

    QTextCursor cursor(view->reBody->document()->findBlockByNumber(41));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->reBody->setTextCursor(cursor);
    EXPECT_EQ(shell.main()->searchText(), QStringLiteral("บรรทัด 41"));
    EXPECT_TRUE(view->btnCopyText->isEnabled());
    view->PopupMenu1Popup();
    EXPECT_TRUE(view->pimCopy->isEnabled());
    EXPECT_TRUE(view->pimSelPrint->isEnabled());
    // Emptied first, so that the text found afterwards can only come from the button.
    QApplication::clipboard()->clear();
    view->btnCopyText->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("บรรทัด 41"));

    // The cursor is a copy of the one in the text; the change takes effect when it is set back.
    cursor.clearSelection();
    view->reBody->setTextCursor(cursor);
    EXPECT_TRUE(shell.main()->searchText().isEmpty());
    EXPECT_FALSE(view->btnCopyText->isEnabled());

    view->N2->trigger();
    // characterCount() includes the separator that ends the last block, which a selection does not
    // cover, hence one less.
    EXPECT_EQ(view->reBody->textCursor().selectedText().size(),
              view->reBody->document()->characterCount() - 1);

    showLine(view, 50);
    view->PopupMenu1Popup();
    EXPECT_FALSE(view->imnLink->isVisible()) << "item 6 has no link";
}

TEST_F(CanonView, SingleBooksCountTheirOwnPages) {
    // Visuddhimagga and Buddhadhamma pages of 20 lines; neither shows items or compares.
    for (shell::Collection collection :
         {shell::VisuddhimaggaCollection, shell::BuddhadhammaCollection}) {
        TfrmBodyHCNT *view = open(MakeRequest(collection, 0));
        ASSERT_NE(view, nullptr);
        showLine(view, 25);
        EXPECT_EQ(view->stPage->text(), QStringLiteral("๒"));
        EXPECT_TRUE(view->stNum->isHidden());
        EXPECT_FALSE(view->compareShown());
        EXPECT_EQ(view->statusPanelWidth(2), 400);
        EXPECT_TRUE(view->statusPanelText(2).isEmpty());
        // These books have no page table to jump by, so a click on the number must leave the box
        // closed.
        QTest::mouseClick(view->stPage, Qt::LeftButton);
        EXPECT_TRUE(view->edPage->isHidden());
    }
}

TEST_F(CanonView, ContentsMoveToTheChosenHeadingOrNowhere) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    showLine(view, 30);
    // The caret need not be on the line scrolled to, so its place is noted to prove that
    // cancelling leaves it alone.
    const int caret = view->reBody->textCursor().blockNumber();
    // Cancelling comes first, while the view is still where the test put it; the jump afterwards
    // changes both places.
    for (int choice : {-1, 1}) {
        ModalScript script;
        bool seen = false;
        script.then<shell::TfrmContent>([&](shell::TfrmContent *picker) {
            seen = true;
            if (choice < 0) {
                picker->reject();
                return;
            }
            picker->ListBox1->setCurrentRow(choice);
            QTest::keyClick(picker->ListBox1, Qt::Key_Return);
        });
        // Opening the contents blocks until the picker closes, so the call is posted and the
        // script answers from within the event loop.
        QTimer::singleShot(0, [&] { view->btnContentOpenClick(); });
        ASSERT_TRUE(script.runUntil([&] { return seen; }));
        // The flag is set before the picker has closed; the short wait lets the click handler
        // finish and move the view.
        QTest::qWait(20);
        if (choice < 0) {
            EXPECT_EQ(view->reBody->FirstRow(), 30);
            EXPECT_EQ(view->reBody->textCursor().blockNumber(), caret);
        } else {
            EXPECT_EQ(view->reBody->textCursor().blockNumber(), 200) << "heading 2 is at line 200";
        }
    }
}

TEST_F(CanonView, SingleBooksOfferTheirOwnContents) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::VisuddhimaggaCollection, 0));
    ASSERT_NE(view, nullptr);
    QStringList offered;
    QString title;
    ModalScript script;
    // The title and entries are read while the picker is open. Row 1 is the second entry, since
    // rows count from 0.
    script.then<shell::TfrmContent>([&](shell::TfrmContent *picker) {
        title = picker->Label1->text();
        for (int i = 0; i < picker->ListBox1->count(); ++i)
            offered << picker->ListBox1->item(i)->text();
        picker->ListBox1->setCurrentRow(1);
        QTest::keyClick(picker->ListBox1, Qt::Key_Return);
    });
    // Opened with F3 on the main window this time, so the key is tested along with the picker.
    QTimer::singleShot(0, [&] { test::TypeKey(shell.main(), Qt::Key_F3); });
    ASSERT_TRUE(script.runUntil([&] { return !offered.isEmpty(); }));
    QTest::qWait(20);
    EXPECT_EQ(title, QStringLiteral("สารบัญ วิสุทธิมรรค"));
    EXPECT_EQ(offered, QStringList({QStringLiteral("บทนำ"), QStringLiteral("บทที่ ๑")}));
    EXPECT_EQ(view->reBody->textCursor().blockNumber(), 5) << "heading 1 is at line 5";
}

TEST_F(CanonView, CompareOpensTheLinkedPageAndComesBack) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    showLine(view, 40);
    ASSERT_TRUE(view->compareShown());
    view->btnT_ASwitchClick();
    auto *commentary = qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    ASSERT_NE(commentary, nullptr);
    EXPECT_EQ(commentary->lbBookName->text(), QStringLiteral("อรรถกถา ๒"));
    commentary->reBody->NotifyPosition();
    EXPECT_EQ(commentary->reBody->FirstRow(), 50) << "page 3 starts at line 50";

    // The way back uses a different link, from page 4 of volume 1 to Tipitaka volume 1, item 7,
    // which starts at (7 - 1) * 10 = 60.
    TfrmBodyHCNT *first = open(MakeRequest(shell::AtthakathaCollection, 0));
    showLine(first, 80);
    first->btnT_ASwitchClick();
    // The pointers are compared to make sure that the volume already open is reused and no second
    // window is made for it.
    EXPECT_EQ(shell.main()->currentWindow(), view) << "the open Tipitaka volume comes forward";
    view->reBody->NotifyPosition();
    EXPECT_EQ(view->reBody->FirstRow(), 60) << "item 7 starts at line 60";
}

// Lines several times wider than the window wrap onto rows of their own, yet the view counts
// stored lines: the numbers of the top line, a jump, the remembered place, and the setting that
// turns the wrap off while the top line stays.
class WrappedCanonView : public CanonView {
protected:
    // The base constructor has already written the known library; this one writes it again with a
    // longer text for the first volume. The text still has 400 lines, so the page, item and link
    // tables stay right for it.
    WrappedCanonView() {
        writer::Library library = KnownLibrary();
        std::vector<std::string> lines;
        for (int i = 0; i < 400; ++i) {
            std::string line = test::Tis("บรรทัด ") + std::to_string(i);
            for (int phrase = 0; phrase < 8; ++phrase)
                line += test::Tis(" พระผู้มีพระภาคเจ้าประทับอยู่ที่พระเชตวันอารามของท่านอนาถบิณฑิก");
            lines.push_back(line);
        }
        library.tipitaka[0].text = writer::JoinCrLf(lines);
        writer::WriteLibrary(shell.appPath().toStdString(), library,
                             {writer::CompressionLevel::Fast});
    }
};

TEST_F(WrappedCanonView, NumbersJumpsAndPlacesCountStoredLines) {
    TfrmBodyHCNT *view = open(MakeRequest(shell::TipitakaCollection, 0));
    ASSERT_NE(view, nullptr);
    controls::TMyRichEdit *text = view->reBody;
    ASSERT_TRUE(text->WrapLines());
    EXPECT_EQ(text->blockCount(), 400);
    const QTextBlock line40 = text->document()->findBlockByNumber(40);
    // Called for its effect: the layout works lazily, and asking for the rectangle makes it lay
    // out this block. Before that, the block need not have any rows to count.
    text->document()->documentLayout()->blockBoundingRect(line40);
    EXPECT_GT(line40.layout()->lineCount(), 1);

    const struct {
        int line;
        const char *page;
        const char *item;
    } cases[] = {{0, "๑", "๑"}, {40, "๒", "๕"}, {95, "๔", "๑๐"}, {25, "๑", "๓"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        showLine(view, c.line);
        EXPECT_EQ(view->stPage->text(), QString::fromUtf8(c.page));
        EXPECT_EQ(view->stNum->text(), QString::fromUtf8(c.item));
    }

    QTest::mouseClick(view->stNum, Qt::LeftButton);
    view->edNum->setText(QStringLiteral("12"));
    QTest::keyClick(view->edNum, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(text->textCursor().blockNumber(), 110);
    EXPECT_EQ(text->FirstRow(), 110);
    // The place is optional, so it is checked before it is read. It remembers the stored line,
    // which stays right when the wrapping changes.
    ASSERT_TRUE(view->place().has_value());
    EXPECT_EQ(view->place()->line, 110);

    shell.main()->setWrapLines(false);
    QApplication::processEvents();
    EXPECT_FALSE(text->WrapLines());
    EXPECT_EQ(text->topLine(), 110);
    EXPECT_EQ(text->verticalScrollBar()->value(), 110) << "one row per line";
    EXPECT_FALSE(platform::WrapLinesSetting().get()) << "remembered";
}

} // namespace
} // namespace palora::views
