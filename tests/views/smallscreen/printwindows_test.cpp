// The windows the reading views open for printing, on the smallest screen the reader is made for
// (this program's screen is 1024 × 768): each stands whole on the screen with its buttons, and
// the preview shows a whole sheet.
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/tempdir.h"
#include "views/canonview.h"
#include "views/printing.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace palora::views {
namespace {

// Where a window or a part of it stands on the screen.
QRect OnScreen(const QWidget *widget) {
    if (widget->isWindow())
        return widget->frameGeometry();
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void ExpectOnScreen(const QWidget *widget, const char *what) {
    ASSERT_NE(widget, nullptr) << what;
    const QRect screen = widget->screen()->availableGeometry();
    EXPECT_TRUE(widget->isVisible()) << what;
    EXPECT_TRUE(screen.contains(OnScreen(widget)))
        << what << ": " << OnScreen(widget).width() << "x" << OnScreen(widget).height() << " at "
        << OnScreen(widget).x() << "," << OnScreen(widget).y();
}

TEST(PrintWindowsOnASmallScreen, TheDialogsAndThePreviewStandWholeOnTheScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1024, 768));
    test::TempDir folder;
    SetPrinterSetup([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((folder / "print.pdf").string()));
    });
    test::ShellFixture shell;
    shell.openBook(shell::MakeRequest(shell::TipitakaCollection, 0));
    QTest::qWait(50);
    auto *view = qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);

    test::ModalScript script;
    script.then<QPrintDialog>([](QPrintDialog *dialog) {
        // With its options shown, as they are once the user asks for them.
        for (auto *button : dialog->findChildren<QPushButton *>())
            if (button->text().contains(QStringLiteral(">>")))
                button->click();
        QTest::qWait(20);
        ExpectOnScreen(dialog, "the print dialog");
        ExpectOnScreen(dialog->findChild<QPushButton *>(QStringLiteral("properties")),
                       "its printer's properties");
        // The properties open over the dialog (the next step); then the dialog prints.
        dialog->findChild<QPushButton *>(QStringLiteral("properties"))->click();
        dialog->accept();
    });
    script.then<QDialog>([](QDialog *properties) {
        // Qt's own window, which Qt places: its size must let it.
        const QSize screen = properties->screen()->availableGeometry().size();
        EXPECT_TRUE(screen.expandedTo(properties->frameGeometry().size()) == screen)
            << "the printer's properties";
        properties->reject();
    });
    script.then<QDialog>([](QDialog *preview) {
        ASSERT_EQ(preview->objectName(), QStringLiteral("frmPrintPreview"));
        QTest::qWait(20);
        ExpectOnScreen(preview, "the preview");
        ExpectOnScreen(preview->findChild<QPushButton *>(QStringLiteral("btnPrint")),
                       "its print button");
        ExpectOnScreen(preview->findChild<QPushButton *>(QStringLiteral("btnCancel")),
                       "its cancel button");
        auto *sheets = preview->findChild<QPrintPreviewWidget *>();
        ASSERT_NE(sheets, nullptr);
        EXPECT_EQ(sheets->zoomMode(), QPrintPreviewWidget::FitInView) << "a whole sheet shows";
        preview->reject();
    });
    view->btnPrintClick();
    EXPECT_TRUE(script.allRan());
    SetPrinterSetup({});
}

} // namespace
} // namespace palora::views
