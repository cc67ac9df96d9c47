// The grade-calculation wizard on a full grade: 450 enrolled students, every
// test and daily item entered, all seven targets with every weight set and
// both marks relative 10-step. Page 1 -> 2 (scope and loading), the
// calculation of page 3 -> 4, a limit change on page 4, and the save of the
// settings file and the subject file, each measured on its own.

#include "core/appcontext.h"
#include "core/screennames.h"
#include "grading/hyotei.h"
#include "grading/lib/calcsave.h"
#include "grading/lib/calcsettings.h"
#include "grading/screens.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "platform/ui/registry.h"
#include "tests/scores/entry_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

// Each benchmark builds its own Bench before its timed loop, so setting up the folder and the
// wizard is never timed. After construction the wizard has passed page 1, has every target and
// both marks ticked, and has every weight cell set to 1.
struct Bench
{
    // The temporary folder must be declared before the fixture. Members are initialised in
    // declaration order, so dir.path() already exists when the fixture is built from it.
    QTemporaryDir dir;
    test::EntryFixture fixture{dir.path()};
    ScriptedDialogs dialogs;
    WindowRegistry windows;
    AppContext context;
    QWidget menu;
    THyoteiw *wizard = nullptr;

    Bench()
    {
        fixture.enrollAll();
        fixture.setClassesInCharge({1, 2, 3, 4, 5, 6, 7, 8, 9});
        // Every enrolled slot gets a score for each item and part. The value (slot*31 + item*7 +
        // sub) % 11 always lies between 0 and 10; for example, slot 0, item 1, part 1 gives 8.
        for (int slot = 0; slot < ShownSlots; ++slot) {
            TKyoukaRec k = fixture.subjectRecord(slot);
            for (int item = 1; item <= ItemCount; ++item)
                for (int sub = 1; sub <= 6; ++sub)
                    k.setScore(item, TKyoukaRec::Combined, sub, qint16((slot * 31 + item * 7 + sub) % 11));
            fixture.setSubjectRecord(slot, k);
        }
        // The records are written to the folder before the wizard opens, so its loading step reads
        // the full grade.
        fixture.write();
        context.programFolder = fixture.folder();
        context.dataFolder = fixture.folder();
        context.dialogs = &dialogs;
        context.windows = &windows;
        registerGradingScreens(windows, context);
        // The menu is registered under the main screen name and shown before the wizard is opened
        // with the menu as its parent.
        windows.adopt(screen::Tmain, &menu);
        menu.show();
        wizard = dynamic_cast<THyoteiw *>(windows.openNamed(screen::THyoteiw, &menu, entry::hyoteistart));
        wizard->BBP12Click();
        for (QCheckBox *box : wizard->CBK)
            box->setChecked(true);
        wizard->CBH1->setChecked(true);
        wizard->CBH2->setChecked(true);
        wizard->RBA[2]->setChecked(true);
        wizard->RBB[2]->setChecked(true);
        wizard->schemeshow();
        wizard->BBP22Click();
        // All seven target columns get weight 1 on every test row and every daily-item row, so the
        // calculation uses every entry.
        for (int col = 1; col <= 7; ++col) {
            for (int row = 1; row <= TestCount; ++row)
                wizard->SGT->setCells(col, row, QStringLiteral("1"));
            for (int row = 1; row <= DailyItemCount; ++row)
                wizard->SGN->setCells(col, row, QStringLiteral("1"));
        }
    }
};

void BM_LoadScope(benchmark::State &state)
{
    Bench b;
    // Each iteration repeats the page 1 to 2 step, which reloads the scope and the data of the
    // full grade.
    for (auto _ : state)
        b.wizard->BBP12Click();
}
BENCHMARK(BM_LoadScope)->Unit(benchmark::kMillisecond);

void BM_Calculation(benchmark::State &state)
{
    Bench b;
    // Each iteration reruns the page 3 to 4 calculation on the same inputs.
    for (auto _ : state)
        b.wizard->BBP32Click();
}
BENCHMARK(BM_Calculation)->Unit(benchmark::kMillisecond);

void BM_LimitChange(benchmark::State &state)
{
    Bench b;
    // The calculation runs once before the loop, so the limit changes act on a calculated table.
    b.wizard->BBP32Click();
    int value = 0;
    for (auto _ : state)
        b.wizard->SEV[0][0]->setValue(100 + value++ % 50);
}
BENCHMARK(BM_LimitChange)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    Bench b;
    // The calculation runs first, so table() holds results for prepareSave.
    b.wizard->BBP32Click();
    CalcChoice choice;
    choice.ticked.fill(true);
    choice.schemes = {Scheme::Relative10, Scheme::Relative10};
    // The setup is read once, untimed. Each iteration then loads, applies and saves the settings
    // lines and writes the subject file.
    const WizardSetup setup = readWizardSetup(b.context.programFolder, b.context.dataFolder, true);
    for (auto _ : state) {
        QList<QByteArray> lines = calcsettings::load(setup.settingsPath(1));
        calcsettings::Written w;
        w.ticked = choice.ticked;
        w.schemes = choice.schemes;
        calcsettings::apply(lines, w);
        calcsettings::save(setup.settingsPath(1), lines);
        writeSave(setup.subjectPath(), 1, prepareSave(b.wizard->table(), choice), choice);
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace
