// Looking a selection up in the encyclopedia from a reading window's pop-up menu: it opens (or
// comes forward) with the selection typed into its word box and the nearest headword's article,
// and the way back leads to the text the word came from.
#include "controls/tmyrichedit.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/plainview.h"
#include "views/saraview.h"
#include "writer/librarywriter.h"

#include <QListWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace palora::views {
namespace {

using test::Tis;
using test::U;

TEST(LookUp, TheSelectionOpensTheEncyclopediaAtTheNearestHeadword) {
    test::ShellFixture shell;
    // The small library, its first volume opening with words the encyclopedia nearly holds.
    writer::Library library = test::SmallLibrary();
    std::string &text = library.tipitaka[0].text;
    text.replace(0, Tis("บรรทัด 0").size(), Tis("ธรรมะ วินัยปิฎก"));
    writer::WriteLibrary(shell.appPath().toStdString(), library, {writer::CompressionLevel::Fast});
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    QTest::qWait(50);
    auto *volume = qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    ASSERT_NE(volume, nullptr);

    volume->PopupMenu1Popup();
    EXPECT_FALSE(volume->pimLookUp->isEnabled()) << "nothing selected";
    const struct {
        places::Selection selection;
        const char *typed;
        int headword;
        const char *article; // its first line
    } cases[] = {
        {{0, 0, 0, 5}, "ธรรมะ", 1, "ธรรม คือ สภาพที่ทรงไว้"},
        {{0, 6, 0, 15}, "วินัยปิฎก", 2, "วินัย คือ ระเบียบ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(shell.main()->currentWindow(), volume);
        ASSERT_TRUE(volume->showPlace({{TipitakaCollection, 0}, 0, c.selection, false}));
        volume->PopupMenu1Popup();
        ASSERT_TRUE(volume->pimLookUp->isEnabled());
        volume->pimLookUp->trigger();
        auto *encyclopedia = qobject_cast<TfrmSara *>(shell.main()->currentWindow());
        ASSERT_NE(encyclopedia, nullptr);
        EXPECT_EQ(encyclopedia->edWord->text(), U(c.typed));
        EXPECT_EQ(encyclopedia->selectedHeadword(), c.headword);
        EXPECT_EQ(encyclopedia->reBody->document()->firstBlock().text(), U(c.article));
        EXPECT_EQ(shell.main()->openBooks().count(), 2) << "one encyclopedia";
        // The way back leads to the word's line.
        test::TypeKey(shell.main(), Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(shell.main()->currentWindow(), volume);
    }
}

} // namespace
} // namespace palora::views
