// TfrmSara: the encyclopedia view: the headword list and the article of the chosen headword.
#pragma once

#include "reader/shell/readingwindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace palora::controls {
class TMyRichEdit;
}

namespace palora::views {

class TfrmSara : public shell::ReadingWindow {
    Q_OBJECT

public:
    explicit TfrmSara(QWidget *parent);

    // Selects headword `index` in the list and shows its article.
    void selectHeadword(int index);
    void focusText() override;

    QLineEdit *edWord = nullptr;
    QListWidget *lsbWords = nullptr;
    controls::TMyRichEdit *reBody = nullptr;
    QToolButton *btnClose = nullptr;

private:
    void showArticle(int index);
};

} // namespace palora::views
