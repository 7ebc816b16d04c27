// One position update of the canon view (page, item and link lookups and the status repaint)
// as the text view raises it on every scroll, with the volume's tables cached and with every
// table read afresh. Counters: the lookups' share of it, and the bytes read from files per
// update, which with cached tables must be none.
//
// usage: position_bench LIBRARY [benchmark options]     (bench/position_bench.sh makes one)
#include "bench/ratioreporter.h"
#include "controls/tmyrichedit.h"
#include "core/data/lookupcache.h"
#include "platform/settings.h"
#include "shell/mainwindow.h"
#include "views/canonview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace palora;

QString g_root;
std::unique_ptr<shell::TfrmMain> g_main;

views::TfrmBodyHCNT *View(int collection) {
    if (!g_main) {
        g_main = std::make_unique<shell::TfrmMain>(g_root);
        g_main->show();
    }
    g_main->setRequest(shell::MakeRequest(collection, 0));
    g_main->setRequestArg(-1);
    g_main->RunRequest();
    QCoreApplication::processEvents();
    return qobject_cast<views::TfrmBodyHCNT *>(g_main->currentWindow());
}

// Bytes this process has read through read() and its kin so far.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return -1;
}

// Steps the first visible line through the volume, one update per step, as scrolling does.
void PositionUpdates(benchmark::State &state, int collection, bool cached) {
    views::TfrmBodyHCNT *view = View(collection);
    if (view == nullptr) {
        state.SkipWithError("the volume did not open");
        return;
    }
    lookupcache::SetEnabled(cached);
    const int lines = view->reBody->blockCount();
    int line = 0;
    view->reBody->ScrollToLine(0);
    view->reBodyVScroll(); // the tables are read once before counting
    QCoreApplication::processEvents();
    long long read = 0;
    std::chrono::steady_clock::duration lookups{};
    // Reading the counter reads /proc too: that much is taken off each measurement.
    const long long first = BytesRead();
    const long long counterCost = BytesRead() - first;
    for (auto _ : state) {
        state.PauseTiming();
        line = (line + 37) % std::max(1, lines - 100);
        view->reBody->ScrollToLine(line);
        QCoreApplication::processEvents(); // the text's own repaint is not the update's
        const long long before = BytesRead();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        view->reBodyVScroll();
        lookups += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        // The event loop's own wake-ups read too; only the lookups are counted.
        read += BytesRead() - before - counterCost;
        state.ResumeTiming();
        QCoreApplication::processEvents(); // the numbers and the status bar repaint
    }
    state.counters["lookups_us"] =
        std::chrono::duration<double, std::micro>(lookups).count() /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["bytes_read_per_update"] =
        static_cast<double>(read) /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    lookupcache::SetEnabled(true);
}

void BM_TipitakaUpdateCached(benchmark::State &state) {
    PositionUpdates(state, shell::TipitakaCollection, true);
}
void BM_TipitakaUpdateFresh(benchmark::State &state) {
    PositionUpdates(state, shell::TipitakaCollection, false);
}
void BM_AtthakathaUpdateCached(benchmark::State &state) {
    PositionUpdates(state, shell::AtthakathaCollection, true);
}
void BM_AtthakathaUpdateFresh(benchmark::State &state) {
    PositionUpdates(state, shell::AtthakathaCollection, false);
}
BENCHMARK(BM_TipitakaUpdateCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TipitakaUpdateFresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtthakathaUpdateCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtthakathaUpdateFresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: position_bench LIBRARY [benchmark options]\n");
        return 2;
    }
    g_root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path() + "/user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settings.path() + "/machine");
    platform::ShowPrefaceSetting().set(false);
    platform::ShowIntroSetting().set(false);
    argv[1] = argv[0];
    const int result = palora::bench::RunWithRatios(
        argc - 1, argv + 1,
        {{"Tipitaka update, cached / fresh", "BM_TipitakaUpdateCached", "BM_TipitakaUpdateFresh",
          "as small as it gets"},
         {"Atthakatha update, cached / fresh", "BM_AtthakathaUpdateCached",
          "BM_AtthakathaUpdateFresh", "as small as it gets"}});
    g_main.reset();
    return result;
}
