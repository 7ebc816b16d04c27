// Opening the largest volume of a library as the catalog does (its request posted, RunRequest)
// until the text is painted, against QPlainTextEdit::setPlainText of the same text alone in an
// edit that is already on screen with the view's font and size.
//
// usage: openbook_bench LIBRARY [benchmark options]     (bench/openbook_bench.sh makes one)
#include "bench/ratioreporter.h"
#include "controls/textlinemap.h"
#include "controls/tmyrichedit.h"
#include "core/data/attaproc.h"
#include "core/data/libraryfolders.h"
#include "core/data/tipiproc.h"
#include "platform/settings.h"
#include "shell/mainwindow.h"
#include "views/canonview.h"
#include "views/readingwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace palora;

// volume counts from 1, as the loaders do, while MakeRequest takes it from 0; callers subtract 1.
struct Largest {
    int collection = shell::TipitakaCollection;
    int volume = 1;
    std::string text;
};

// The folders must be set before the loaders run. Only a strictly larger text replaces the current
// one, so a tie keeps the earlier volume, and text stays empty when nothing could be loaded, which
// main tests for.
Largest FindLargestVolume(const std::string &root) {
    Largest largest;
    tipiproc::SetTipiPath(BibleFolder(root));
    attaproc::SetAttaPath(BibleFolder(root));
    for (int volume = 1; volume <= 53; ++volume)
        if (auto text = tipiproc::LoadTipiText(volume); text && text->size() > largest.text.size())
            largest = {shell::TipitakaCollection, volume, std::move(*text)};
    for (int volume = 1; volume <= 88; ++volume)
        if (auto text = attaproc::LoadAttaText(volume); text && text->size() > largest.text.size())
            largest = {shell::AtthakathaCollection, volume, std::move(*text)};
    return largest;
}

QString g_root;
Largest g_largest;
// Shared by both benchmarks, made on first use by MainWindow and destroyed by main while the
// application still exists.
std::unique_ptr<shell::TfrmMain> g_main;

// processEvents alone leaves deferred deletions pending when called outside an event loop, so they
// are sent explicitly; otherwise objects given to deleteLater would pile up over the iterations.
void ProcessEvents() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The main window with one other book open, so that closing the measured one never empties the
// page (which would bring up the main menu).
shell::TfrmMain &MainWindow() {
    if (!g_main) {
        g_main = std::make_unique<shell::TfrmMain>(g_root);
        g_main->show();
        // Any volume but the measured one will do: if the largest is 1 this opens 2, otherwise 1.
        const int other = g_largest.volume == 1 ? 2 : 1;
        g_main->setRequest(shell::MakeRequest(g_largest.collection, other - 1));
        g_main->setRequestArg(-1);
        g_main->RunRequest();
        // Gives work queued by the start-up 400 ms to run here, so that it does not fall into the
        // first measurement.
        QDeadlineTimer startup(400);
        while (!startup.hasExpired())
            ProcessEvents();
    }
    return *g_main;
}

void BM_OpenLargestVolume(benchmark::State &state) {
    shell::TfrmMain &main = MainWindow();
    for (auto _ : state) {
        main.setRequest(shell::MakeRequest(g_largest.collection, g_largest.volume - 1));
        main.setRequestArg(-1);
        main.RunRequest();
        shell::ReadingWindow *window = main.currentWindow();
        if (window == nullptr) {
            state.SkipWithError("the volume did not open");
            return;
        }
        // repaint paints at once instead of queueing a paint event, so the painting falls within
        // the timed part.
        window->repaint();
        ProcessEvents();
        // Closing is kept out of the time, but has to happen so that the next pass opens the
        // volume anew.
        state.PauseTiming();
        window->btnCloseClick();
        ProcessEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_largest.text.size()));
}
BENCHMARK(BM_OpenLargestVolume)->Unit(benchmark::kMillisecond);

void BM_SetPlainText(benchmark::State &state) {
    // The edit takes the view's font and size, taken from a view opened once.
    shell::TfrmMain &main = MainWindow();
    main.setRequest(shell::MakeRequest(g_largest.collection, g_largest.volume - 1));
    main.setRequestArg(-1);
    main.RunRequest();
    // The cast gives null both for no window and for a window of another kind, so one test covers
    // the two.
    auto *view = qobject_cast<views::TfrmBodyHCNT *>(main.currentWindow());
    if (view == nullptr) {
        state.SkipWithError("the volume did not open");
        return;
    }
    QPlainTextEdit edit;
    edit.setFont(view->reBody->font());
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(view->reBody->size());
    // The view may go away once closed, so its font and size are copied before this.
    view->btnCloseClick();
    edit.show();
    ProcessEvents();
    // Decoded once outside the loop, so the yardstick holds only the edit's own work, whereas
    // opening the volume pays for all its steps.
    const QString text = controls::DecodeVolumeText(g_largest.text).text;
    for (auto _ : state) {
        edit.setPlainText(text);
        edit.repaint();
        ProcessEvents();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_largest.text.size()));
}
BENCHMARK(BM_SetPlainText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // The platform plugin is chosen when QApplication is constructed, so this comes first; a value
    // set by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A leading dash means a benchmark option stands where the library should be.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: openbook_bench LIBRARY [benchmark options]\n");
        return 2;
    }
    g_root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    // The greetings stay off, and the user's own settings untouched.
    QTemporaryDir settings;
    // The paths only affect QSettings objects created later, so they are redirected before the two
    // settings below are written.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path() + "/user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settings.path() + "/machine");
    platform::ShowPrefaceSetting().set(false);
    platform::ShowIntroSetting().set(false);
    g_largest = FindLargestVolume(QFile::encodeName(g_root).toStdString());
    if (g_largest.text.empty()) {
        std::fprintf(stderr, "openbook_bench: no volume in %s\n", argv[1]);
        return 1;
    }
    std::printf("largest volume: collection %d volume %d, %zu bytes\n", g_largest.collection,
                g_largest.volume, g_largest.text.size());
    // Moves the program name over the library path, so that the benchmark library sees only its
    // own options: {prog, LIB, --opt} is passed on as {prog, --opt} with a count of 2.
    argv[1] = argv[0];
    const int result = palora::bench::RunWithRatios(
        argc - 1, argv + 1,
        {{"open the largest volume", "BM_OpenLargestVolume", "BM_SetPlainText", "<= 1.5"}});
    // A global would be destroyed after main's local QApplication, and widgets must not outlive
    // it.
    g_main.reset();
    return result;
}
