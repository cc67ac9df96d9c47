/*
 * Data-management menu: pick a grade and one of 18 subject columns, then open score entry or
 * review as that column's bulk entry. windowstart relabels the columns from settings, enables only
 * the grades the session allows and saves a backup of the session file. Picking a grade enables
 * the columns; picking a column enables each entry button only if the registry can open its
 * screen. Before opening, impersonate writes the chosen grade and column into the session. Leaving
 * restores the backup and clears every choice, so windowstart must run before use and the backup
 * must precede any impersonation.
 */
#include "core/Kanri.h"

#include "core/appcontext.h"
#include "core/lib/bulkentry.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Each pair names a screen and its entry point; screensOpened returns these same two pairs, which
// the entry buttons open.
const ScreenEntry ScoreEntry{screen::Tinputwindow, entry::inputkanri};
const ScreenEntry Review{screen::Tsyuuseiw, entry::syuuseikanri};

} // namespace

QList<ScreenEntry> Tkanriw::screensOpened() { return {ScoreEntry, Review}; }

Tkanriw::Tkanriw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tkanriw, QStringLiteral("データ管理メニュー"));

    GroupBox1 = named(new QGroupBox(QStringLiteral("学年選択"), this), "GroupBox1");
    auto *grades = new QHBoxLayout(GroupBox1);
    for (int g = 1; g <= GradeCount; ++g) {
        auto *radio = named(new QRadioButton(numberText(g) + QStringLiteral("年"), GroupBox1),
                            QStringLiteral("RadioButton%1").arg(g));
        // RadioButton[g - 1] holds grade g; checkedGrade relies on this order.
        RadioButton[g - 1] = radio;
        grades->addWidget(radio);
    }

    // Two columns of a subject side by side: subjects 1..5 on the left, 6..9 on the right.
    GroupBox2 = named(new QGroupBox(QStringLiteral("教科選択"), this), "GroupBox2");
    auto *columns = new QGridLayout(GroupBox2);
    for (int n = 1; n <= 18; ++n) {
        const int subject = bulkEntrySubject(n);
        auto *radio = named(new QRadioButton(defaultColumnName(subject, bulkEntryColumn(n)), GroupBox2),
                            QStringLiteral("RB%1").arg(n));
        RB[n - 1] = radio;
        // Grid row is (subject - 1) % 5 and grid column is (subject - 1) / 5 * 2 + column - 1,
        // e.g. subject 7, column 2 goes to row 1, grid column 3; subject 3, column 1 goes to row
        // 2, grid column 0.
        columns->addWidget(radio, (subject - 1) % 5, (subject - 1) / 5 * 2 + bulkEntryColumn(n) - 1);
    }

    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("素点入力へ"), 36);
    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("評定入力へ"), 36);
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("メインメニューに戻る"), 36);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);

    Dialogs &dialogs = *m_context.dialogs;
    for (QRadioButton *radio : RadioButton)
        onCheckChange(radio, this, dialogs, &Tkanriw::RadioButton1Click);
    for (QRadioButton *radio : RB) {
        // Column choices stay disabled until a grade is picked.
        radio->setEnabled(false);
        onCheckChange(radio, this, dialogs, &Tkanriw::RB1Click);
    }
    // Entry buttons stay disabled until a column is picked.
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tkanriw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tkanriw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tkanriw::BitBtn3Click, dialogs);
}

void Tkanriw::windowstart()
{
    const Settings settings = Settings::in(m_context.programFolder);
    // Construction used default column names; they are replaced here with the settings' names on
    // every start.
    for (int n = 1; n <= 18; ++n)
        RB[n - 1]->setText(settings.columnName(bulkEntrySubject(n), bulkEntryColumn(n)));
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);

    const Session session = Session::load(m_context.programFolder);
    for (int g = 1; g <= GradeCount; ++g)
        RadioButton[g - 1]->setEnabled(bulkEntryGradeAllowed(session, g));
    // The backup is taken before any impersonation writes into the session, so BitBtn1Click can
    // put the teacher's own session back.
    session::saveBackup(m_context.programFolder);
}

void Tkanriw::RadioButton1Click()
{
    // Any grade choice enables all 18 columns; which grade it was is read only when a button is
    // pressed.
    for (QRadioButton *radio : RB)
        radio->setEnabled(true);
}

// The entry buttons open screens of the score and review subsystems; they stay
// disabled while those screens are not part of the program.
void Tkanriw::RB1Click()
{
    BitBtn2->setEnabled(m_context.windows->canOpen(ScoreEntry.screen, ScoreEntry.entry));
    BitBtn3->setEnabled(m_context.windows->canOpen(Review.screen, Review.entry));
}

// Returns the checked grade, 1-based, or 0 when none is checked.
int Tkanriw::checkedGrade() const
{
    for (int g = 1; g <= GradeCount; ++g)
        if (RadioButton[g - 1]->isChecked())
            return g;
    return 0;
}

// Returns the checked column n from 1 to 18, or 0 when none is checked.
int Tkanriw::checkedColumn() const
{
    for (int n = 1; n <= 18; ++n)
        if (RB[n - 1]->isChecked())
            return n;
    return 0;
}

void Tkanriw::impersonate()
{
    const int grade = checkedGrade();
    const int column = checkedColumn();
    // Without both a grade and a column the session is left unchanged, and the button still opens
    // its screen.
    if (grade == 0 || column == 0)
        return;
    // The 1-based column number is turned into the code the session stores for a bulk entry.
    session::writeBulkEntry(m_context.programFolder, grade, bulkEntryColumnCode(column));
}

void Tkanriw::BitBtn2Click()
{
    impersonate();
    m_context.windows->openNamed(ScoreEntry.screen, this, ScoreEntry.entry);
}

void Tkanriw::BitBtn3Click()
{
    impersonate();
    m_context.windows->openNamed(Review.screen, this, Review.entry);
}

void Tkanriw::BitBtn1Click()
{
    // The session is restored first; then every radio is unchecked and the columns are disabled,
    // so the next visit starts with nothing chosen.
    session::restoreBackup(m_context.programFolder);
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
    for (QRadioButton *radio : RB) {
        checkAndFire(radio, false);
        radio->setEnabled(false);
    }
    for (QRadioButton *radio : RadioButton)
        checkAndFire(radio, false);
    m_context.windows->leave(this);
}

void Tkanriw::closeEvent(QCloseEvent *event)
{
    // No close box: left only through "メインメニューに戻る", which puts the
    // teacher's own session file back.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
