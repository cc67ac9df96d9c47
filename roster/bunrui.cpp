/*
 * Lets a homeroom teacher tick category membership for each student of the class, one sex half at
 * a time, in the roster file. windowstarta reads and checks the grade and class from the session,
 * loads the category names, test-reads the roster and shows the boys' half. Switching the sex
 * button saves the half shown before loading the other. Returning to the menu saves the current
 * half. m_ready keeps the first programmatic switch from saving, and m_loadFailed blocks every
 * write after an unreadable roster.
 */
#include "roster/bunrui.h"

#include "core/appcontext.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvr {

// Only builds and connects the controls. The paths, grade and class are set later, in
// windowstarta.
Tbunruiw::Tbunruiw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tbunruiw, QStringLiteral("分類データ入力"));
    buildControls();

    Dialogs &dialogs = *m_context.dialogs;
    onCheckChange(RadioButton10, this, dialogs, &Tbunruiw::RadioButton10Click);
    onCheckChange(RadioButton11, this, dialogs, &Tbunruiw::RadioButton11Click);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tbunruiw::BitBtn3Click, dialogs);
}

void Tbunruiw::buildControls()
{
    // Returns the label so that it can wrap the named call directly.
    const auto bigLabel = [](QLabel *label) {
        QFont font = label->font();
        font.setPointSize(20);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: navy;"));
        return label;
    };
    Label57 = bigLabel(named(new QLabel(this), "Label57"));
    Label58 = bigLabel(named(new QLabel(this), "Label58"));

    auto *sexes = new QGroupBox(QStringLiteral("性別選択"), this);
    auto *sexBox = new QHBoxLayout(sexes);
    RadioButton10 = named(new QRadioButton(QStringLiteral("男子"), sexes), "RadioButton10");
    RadioButton11 = named(new QRadioButton(QStringLiteral("女子"), sexes), "RadioButton11");
    sexBox->addWidget(RadioButton10);
    sexBox->addWidget(RadioButton11);
    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("担任メニューに戻る"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label57);
    top->addWidget(Label58);
    top->addStretch();
    top->addWidget(sexes);
    top->addWidget(BitBtn3);

    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *grid = new QGridLayout(panel);
    grid->setVerticalSpacing(1);
    for (int j = 1; j <= CategoryCount; ++j) {
        // The category headings are Label51 onward (50 + j), in grid column 1 + j, after the
        // number and name columns.
        auto *heading = named(new QLabel(QStringLiteral("未登録"), panel), QStringLiteral("Label%1").arg(50 + j));
        heading->setFixedWidth(50);
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignCenter);
        headingLabels[size_t(j - 1)] = heading;
        grid->addWidget(heading, 0, 1 + j);
    }
    for (int k = 1; k <= HalfClass; ++k) {
        // Five blocks of five rows, a spacer row between blocks.
        const int gridRow = 1 + (k - 1) + (k - 1) / 5;
        auto *number = named(new QLabel(panel), QStringLiteral("Label%1").arg(k));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        numberLabels[size_t(k - 1)] = number;
        auto *name = named(new QLabel(panel), QStringLiteral("Label%1").arg(25 + k));
        name->setMinimumWidth(120);
        nameLabels[size_t(k - 1)] = name;
        grid->addWidget(number, gridRow, 0);
        grid->addWidget(name, gridRow, 1);
        for (int j = 1; j <= CategoryCount; ++j) {
            // The numbering runs down a category's column first. For example, row 3 of category 2
            // is CheckBox28.
            const int n = k + 25 * (j - 1);
            auto *check = named(new QCheckBox(panel), QStringLiteral("CheckBox%1").arg(n));
            CheckBox[size_t(n - 1)] = check;
            grid->addWidget(check, gridRow, 1 + j, Qt::AlignCenter);
        }
        // A spacer height follows every fifth row except after the last block.
        if (k % 5 == 0 && k < HalfClass)
            grid->setRowMinimumHeight(gridRow + 1, 8);
    }

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(panel, 1);
}

QStringList Tbunruiw::writePaths() const
{
    // In client mode the program folder holds only this run's copy of the
    // roster: the ticks go to the data folder's roster first, so they survive the exit.
    QStringList paths;
    if (m_context.clientMode && !sameFolder(m_context.dataFolder, m_context.programFolder))
        paths << rosterPath(m_context.dataFolder, m_grade);
    // The program folder's roster is always written, and it is written last. When both folders are
    // the same, only this path is written.
    paths << m_rosterPath;
    return paths;
}

void Tbunruiw::windowstarta()
{
    const Session session = Session::load(m_context.programFolder);
    m_grade = session.homeroomGrade();
    // Only grades 1 and 2 are accepted. The Error propagates to the caller before any control is
    // filled.
    if (m_grade != 1 && m_grade != 2)
        throw Error(QStringLiteral("担任の学年が正しくありません"));
    m_categoryPath = categoryFilePath(m_context.dataFolder, m_grade);
    m_rosterPath = rosterPath(m_context.programFolder, m_grade);
    Label57->setText(numberText(m_grade) + QStringLiteral("年"));
    m_class = session.homeroomClass();
    if (m_class < 1 || m_class > ClassesInUse)
        throw Error(QStringLiteral("担任のクラスが正しくありません"));
    // windowstart reads m_categoryPath, so it has to run after that path is set above.
    windowstart();
    Label58->setText(numberText(m_class) + QStringLiteral("組")); // always digits
    // The first roster record of the class: class 3 starts at 2 * SlotsPerClass.
    m_classBase = (m_class - 1) * SlotsPerClass;

    try {
        // This read only tests the roster and its rows are discarded. showrecord reads the file
        // again for the half it shows.
        readTickRows(m_rosterPath, m_classBase);
    } catch (const Error &e) {
        // A roster that cannot be read is never written: the screen can only be left.
        m_loadFailed = true;
        for (QCheckBox *check : CheckBox)
            check->setEnabled(false);
        RadioButton10->setEnabled(false);
        RadioButton11->setEnabled(false);
        m_context.dialogs->error(e.message());
        return;
    }
    // With m_ready false, the RadioButton10 handler fired by checkAndFire shows the boys' half
    // without first saving the still-empty boxes over the file.
    m_ready = false;
    checkAndFire(RadioButton10, true);
    showrecord();
    m_ready = true;
}

void Tbunruiw::windowstart()
{
    // m_woman is the first number shown for the girls' half.
    m_woman = Settings::in(m_context.dataFolder).woman();
    const Categories categories = readCategories(m_categoryPath);
    for (int j = 0; j < CategoryCount; ++j) {
        headingLabels[size_t(j)]->setText(categories.names[size_t(j)]);
        for (int k = 1; k <= HalfClass; ++k)
            box(k, j + 1)->setVisible(categories.used[size_t(j)]);
    }
}

void Tbunruiw::showrecord()
{
    const TickRows rows = readTickRows(m_rosterPath, m_classBase + m_sexOffset);
    for (int k = 1; k <= HalfClass; ++k) {
        const TickRow &row = rows[size_t(k - 1)];
        nameLabels[size_t(k - 1)]->setText(sjis::decode(row.name));
        for (int j = 1; j <= CategoryCount; ++j) {
            QCheckBox *check = box(k, j);
            // Boxes of unenrolled rows are disabled but still show the ticks read from the file.
            check->setEnabled(row.enrolled);
            check->setChecked(row.ticks[size_t(j - 1)]);
        }
    }
}

void Tbunruiw::saverecord()
{
    // The window is disabled during the write, and it is re-enabled both on success and before a
    // failure is rethrown.
    setEnabled(false);
    Ticks ticks{};
    for (int k = 1; k <= HalfClass; ++k)
        for (int j = 1; j <= CategoryCount; ++j)
            ticks[size_t(k - 1)][size_t(j - 1)] = box(k, j)->isChecked();
    try {
        writeTicks(writePaths(), m_classBase + m_sexOffset, ticks);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}

void Tbunruiw::RadioButton10Click() { switchHalf(0, 1, RadioButton11); }

// The girls' half starts at offset BoysPerClass and numbers its rows from m_woman.
void Tbunruiw::RadioButton11Click() { switchHalf(BoysPerClass, m_woman, RadioButton10); }

void Tbunruiw::switchHalf(int sexOffset, int firstNumber, QRadioButton *shownSoFar)
{
    // The save runs before the offset changes, so the ticks go to the half they were entered for.
    // On failure the earlier button is rechecked without firing its handler, and the error
    // propagates with the offset and display unchanged.
    if (m_ready) {
        try {
            saverecord();
        } catch (...) {
            checkQuietly(shownSoFar, true); // the half shown so far stays, unsaved
            throw;
        }
    }
    m_sexOffset = sexOffset;
    for (int k = 1; k <= HalfClass; ++k)
        numberLabels[size_t(k - 1)]->setText(QString::number(firstNumber + k - 1));
    showrecord();
}

void Tbunruiw::BitBtn3Click()
{
    // After a failed load nothing is written. After a failed save the user may leave unsaved; the
    // default answer, no, keeps the screen open.
    if (!m_loadFailed) {
        try {
            saverecord();
        } catch (const Error &e) {
            m_context.dialogs->error(e.message());
            if (!m_context.dialogs->confirm(QStringLiteral("保存せずに担任メニューに戻りますか？"),
                                            Dialogs::NoByDefault))
                return;
        }
    }
    m_context.windows->leave(this);
}

void Tbunruiw::closeEvent(QCloseEvent *event)
{
    // No close box: the screen is left only through "担任メニューに戻る".
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
