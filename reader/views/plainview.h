// TfrmBodyHNCNT: the plain book view of the chant books: a title and the text.
#pragma once

#include "reader/shell/readingwindow.h"

#include <QLabel>
#include <QToolButton>

#include <string_view>

namespace palora::controls {
class TMyRichEdit;
}

namespace palora::views {

class TfrmBodyHNCNT : public shell::ReadingWindow {
    Q_OBJECT

public:
    explicit TfrmBodyHNCNT(QWidget *parent);

    // The book's Windows-874 text and the title the view shows.
    void loadText(std::string_view bytes, const QString &title);
    void focusText() override;

    QLabel *lbBookName = nullptr;
    controls::TMyRichEdit *reBody = nullptr;
    QToolButton *btnBookSwitch = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnClose = nullptr;
};

} // namespace palora::views
