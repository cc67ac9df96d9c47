// The score-entry screen on a full grade: 450 enrolled students, a teacher of
// all nine classes. Opening (session, settings, teacher record, roster and
// subject file into the grade table, first fill), switching through the nine
// classes, and the save of all 450 records, each measured on its own with the
// window offscreen.

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "platform/ui/registry.h"
#include "scores/input.h"
#include "scores/screens.h"
#include "tests/scores/entry_fixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

struct Bench
{
    QTemporaryDir dir;
    test::EntryFixture fixture{dir.path()};
    ScriptedDialogs dialogs;
    WindowRegistry windows;
    AppContext context;
    QWidget menu;

    Bench()
    {
        fixture.enrollAll();
        fixture.setClassesInCharge({1, 2, 3, 4, 5, 6, 7, 8, 9});
        fixture.write();
        context.programFolder = fixture.folder();
        context.dataFolder = fixture.folder();
        context.dialogs = &dialogs;
        context.windows = &windows;
        registerScoresScreens(windows, context);
        windows.adopt(screen::Tmain, &menu);
        menu.show();
    }

    Tinputwindow *open()
    {
        return dynamic_cast<Tinputwindow *>(windows.openNamed(screen::Tinputwindow, &menu, entry::windowstart));
    }
    // Leaves through "メインメニューに戻る" (commit and save) and disposes of the window.
    void leave(Tinputwindow *w)
    {
        w->SB3Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_OpenEntryScreen(benchmark::State &state)
{
    Bench b;
    b.leave(b.open()); // warm: fonts and file cache
    for (auto _ : state) {
        Tinputwindow *w = b.open();
        benchmark::DoNotOptimize(w);
        state.PauseTiming();
        b.leave(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEntryScreen)->Unit(benchmark::kMillisecond);

void BM_SwitchNineClasses(benchmark::State &state)
{
    Bench b;
    Tinputwindow *w = b.open();
    for (auto _ : state) {
        for (int k = 2; k <= 10; ++k)
            w->RBC[size_t((k - 1) % 9)]->click();
    }
    b.leave(w);
}
BENCHMARK(BM_SwitchNineClasses)->Unit(benchmark::kMillisecond);

void BM_ScoreSave(benchmark::State &state)
{
    Bench b;
    Tinputwindow *w = b.open();
    Grid *grid = w->findChild<Grid *>(QStringLiteral("SG1"));
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        grid->setCells(6, 1, QString::number(value++ % 100));
        w->scorecommit();
        state.ResumeTiming();
        benchmark::DoNotOptimize(w->scoresave());
    }
    b.leave(w);
}
BENCHMARK(BM_ScoreSave)->Unit(benchmark::kMillisecond);

} // namespace
