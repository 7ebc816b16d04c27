/*
 * Shows a list of headwords beside the article of the chosen one. The constructor fills the list
 * from saraproc, and a change of row loads the matching article by its index. The list must
 * therefore keep the order in which saraproc gives the words.
 */
#include "reader/views/saraview.h"

#include "controls/tmyrichedit.h"
#include "platform/fontmap.h"
#include "platform/thaicodec.h"
#include "reader/data/libraryfolders.h"
#include "reader/data/saraproc.h"
#include "reader/shell/mainwindow.h"
#include "reader/views/viewicons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace palora::views {

TfrmSara::TfrmSara(QWidget *parent) : shell::ReadingWindow("frmSara", parent) {
    BookKey = QStringLiteral("สารานุกรมพระไตรปิฎก");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *side = new QVBoxLayout;
    edWord = new QLineEdit(this);
    lsbWords = new QListWidget(this);
    const QFont font = platform::MapFont(QStringLiteral("AngsanaUPC"), 27);
    edWord->setFont(font);
    lsbWords->setFont(font);
    side->addWidget(edWord);
    side->addWidget(lsbWords, 1);
    btnClose = new QToolButton(this);
    btnClose->setIcon(IconFor(ViewIcon::Close));
    btnClose->setToolTip(QStringLiteral("ปิด"));
    btnClose->setStatusTip(QStringLiteral("ปิด"));
    side->addWidget(btnClose);
    layout->addLayout(side, 1);
    reBody = new controls::TMyRichEdit(this);
    reBody->setReadOnly(true);
    reBody->setShowGutter(false);
    reBody->setFont(font);
    layout->addWidget(reBody, 3);

    // Must come before LoadWordList, which takes no path and relies on the folder set here.
    saraproc::SetFolder(OthersFolder(shell::frmMain->appPathBytes()));
    // A word list that can't be loaded leaves the list empty, and the window still opens.
    for (const std::string &word : saraproc::LoadWordList().value_or(std::vector<std::string>()))
        lsbWords->addItem(platform::FromWindows874(word));
    connect(lsbWords, &QListWidget::currentRowChanged, this, &TfrmSara::showArticle);
    connect(btnClose, &QToolButton::clicked, this, &TfrmSara::btnCloseClick);
}

void TfrmSara::selectHeadword(int index) {
    lsbWords->setCurrentRow(index);
    // setCurrentRow signals nothing when the row is already current, so the article is loaded
    // directly as well.
    showArticle(index);
}

void TfrmSara::showArticle(int index) {
    // The folder belongs to saraproc, not to this window, so it is set again before each load.
    saraproc::SetFolder(OthersFolder(shell::frmMain->appPathBytes()));
    // When no entry comes back, the article shown before stays in view.
    if (const auto article = saraproc::LoadEntry(index))
        reBody->loadWindows874Text(*article);
}

void TfrmSara::focusText() { reBody->setFocus(); }

} // namespace palora::views
