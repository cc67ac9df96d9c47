/*
 * Imports a grade's student CSV into the roster. Choosing a grade resets the paths and disables
 * every later step, and "新規名簿を作る" recreates that grade's roster file after a confirmation and only
 * then enables opening a file. Opening a file fills grid rows 1 to RosterCsvRows and checks them
 * all, and writing checks the marked rows again and imports the results. Between steps, m_source
 * keeps the opened file's raw fields and m_checks keeps the last results, which showReason reads
 * whenever the current cell moves. Any grade change or leaving the screen clears both.
 */
#include "roster/nagasi.h"

#include "core/appcontext.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/csvfile.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Column 0 holds the pass mark and columns 1 to 7 hold the CSV fields, in the order of the
// headings set in FormCreate.
constexpr int GridColumns = 8;
// One heading row sits above the data rows, so grid row r+1 shows CSV line r and m_source[r].
constexpr int GridRows = RosterCsvRows + 1;

// Placed between the step buttons to show the order in which they are used.
QLabel *arrow(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("↓"), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *redCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

} // namespace

Tmeibo::Tmeibo(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tmeibo, QStringLiteral("名簿作成"));
    buildControls();
    FormCreate();

    Dialogs &dialogs = *m_context.dialogs;
    onCheckChange(RadioButton12, this, dialogs, &Tmeibo::RadioButton12Click);
    onCheckChange(RadioButton13, this, dialogs, &Tmeibo::RadioButton13Click);
    onCheckChange(RadioButton14, this, dialogs, &Tmeibo::RadioButton14Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tmeibo::BitBtn2Click, dialogs);
    connectGuarded(BBopen, &QPushButton::clicked, this, &Tmeibo::BBopenClick, dialogs);
    connectGuarded(BBcheck, &QPushButton::clicked, this, &Tmeibo::BBcheckClick, dialogs);
    connectGuarded(BBwrite, &QPushButton::clicked, this, &Tmeibo::BBwriteClick, dialogs);
    connectGuarded(BitBtn5, &QPushButton::clicked, this, &Tmeibo::BitBtn5Click, dialogs);
    // Moving to another cell shows the failure reason for that row, and the column argument is
    // ignored.
    connect(StringGrid1, &Grid::currentCellChanged, this, [this](int, int row) { showReason(row); });
    StringGrid1->setDialogs(&dialogs);
}

void Tmeibo::buildControls()
{
    auto *grades = new QGroupBox(QStringLiteral("学年選択"), this);
    auto *gradeBox = new QHBoxLayout(grades);
    RadioButton12 = named(new QRadioButton(QStringLiteral("１年"), grades), "RadioButton12");
    RadioButton13 = named(new QRadioButton(QStringLiteral("２年"), grades), "RadioButton13");
    RadioButton14 = named(new QRadioButton(QStringLiteral("３年"), grades), "RadioButton14");
    gradeBox->addWidget(RadioButton12);
    gradeBox->addWidget(RadioButton13);
    gradeBox->addWidget(RadioButton14);

    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("新規名簿を作る"));
    BBopen = makeButton(this, "BBopen", QStringLiteral("ファイルを開く"));
    BBcheck = makeButton(this, "BBcheck", QStringLiteral("チェック"));
    BBwrite = makeButton(this, "BBwrite", QStringLiteral("書き込み"));
    BitBtn5 = makeButton(this, "BitBtn5", QStringLiteral("メインメニューに戻る"));
    chlabel = named(new QLabel(this), "chlabel");
    chlabel->setAlignment(Qt::AlignCenter);

    auto *work = new QVBoxLayout;
    work->addWidget(grades);
    work->addWidget(BitBtn2);
    work->addWidget(arrow(this));
    work->addWidget(BBopen);
    work->addWidget(arrow(this));
    work->addWidget(BBcheck);
    work->addWidget(arrow(this));
    work->addWidget(BBwrite);
    work->addWidget(chlabel);
    work->addStretch();
    work->addWidget(BitBtn5);

    StringGrid1 = named(new Grid(this), "StringGrid1");
    reasonLabel = named(new QLabel(this), "reasonLabel");

    auto *right = new QVBoxLayout;
    right->addWidget(StringGrid1, 1);
    right->addWidget(reasonLabel);

    auto *top = new QHBoxLayout;
    top->addLayout(work);
    top->addLayout(right, 1);

    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(
        redCaption(QStringLiteral("インポートする名簿ファイルは､カンマ区切りのCSV形式ファイルに限ります"), this));
    all->addWidget(redCaption(QStringLiteral("CSVデータは 組,番号,混合番号,姓(漢字),名(漢字),姓ふりがな(ひらがな),"
                                             "名ふりがな(ひらがな) の順に作成して下さい"),
                              this));
    resize(760, 560);
}

void Tmeibo::FormCreate()
{
    StringGrid1->setColCount(GridColumns);
    StringGrid1->setRowCount(GridRows);
    StringGrid1->setFixedRows(1);
    StringGrid1->setFixedCols(0);
    StringGrid1->setCentered(true);
    StringGrid1->setTextTop(3);
    StringGrid1->setEditing(true);
    StringGrid1->setRangeSelect(true);

    const double scale = logicalDpiX() / 96.0;
    const int widths[GridColumns - 1] = {30, 40, 40, 40, 50, 50, 100};
    for (int c = 0; c < GridColumns - 1; ++c)
        StringGrid1->setColWidth(c, int(widths[c] * scale));
    StringGrid1->setColWidth(7, 100);

    const QStringList headings = {QString(),
                                  QStringLiteral("組"),
                                  QStringLiteral("番号"),
                                  QStringLiteral("混合"),
                                  QStringLiteral("姓"),
                                  QStringLiteral("名"),
                                  QStringLiteral("ふりがな(姓)"),
                                  QStringLiteral("ふりがな(名)")};
    StringGrid1->gridModel()->setRowTexts(0, headings);
}

void Tmeibo::windowstart()
{
    // This settings value is passed to every roster check made on this screen.
    m_woman = Settings::in(m_context.programFolder).woman();
    const Session session = Session::load(m_context.programFolder);
    QRadioButton *radios[3] = {RadioButton12, RadioButton13, RadioButton14};
    for (int g = 1; g <= GradeCount; ++g)
        radios[g - 1]->setEnabled(session.gradeAdmin(g) || session.isAdministrator());
    // The first enabled grade is checked and its handler fired, so gradeChoice sets the paths.
    // When no radio is enabled, grade 3 is still checked.
    if (RadioButton12->isEnabled())
        checkAndFire(RadioButton12, true);
    else if (RadioButton13->isEnabled())
        checkAndFire(RadioButton13, true);
    else
        checkAndFire(RadioButton14, true);
}

void Tmeibo::RadioButton12Click() { gradeChoice(1); }
void Tmeibo::RadioButton13Click() { gradeChoice(2); }
void Tmeibo::RadioButton14Click() { gradeChoice(3); }

void Tmeibo::gradeChoice(int grade)
{
    m_grade = grade;
    m_rosterPath = rosterPath(m_context.programFolder, grade);
    // Ends in a separator and is used only in the text of the confirmation for recreating the
    // roster.
    m_gradeFolder = QDir::toNativeSeparators(joinPath(m_context.programFolder, gradeFolder(grade)) + QLatin1Char('/'));
    // Every later step stays off until the roster is recreated for the grade just chosen, so a
    // file can't be opened or written against another grade's roster.
    BBopen->setEnabled(false);
    BBcheck->setEnabled(false);
    BBwrite->setEnabled(false);
    chlabel->clear();
    cleargrid();
}

void Tmeibo::cleargrid()
{
    GridModel *model = StringGrid1->gridModel();
    // A list of eight empty strings blanks every column, the mark column included.
    const QStringList empty(GridColumns);
    for (int r = 1; r < GridRows; ++r)
        model->setRowTexts(r, empty);
    // Both are cleared so that showReason and the next check can't use results or bytes from an
    // earlier file.
    m_checks.clear();
    m_source.clear();
    reasonLabel->clear();
}

void Tmeibo::BitBtn2Click()
{
    const QString question = QString::number(m_grade) + QStringLiteral("年生の名簿ファイルを削除して作り直します\r")
                             + QStringLiteral("こと操作では素点などのデータファイルは削除されません\r")
                             + QStringLiteral("素点データも含めてすべて初期化するためには、Tavrinoを終了してから\r")
                             + m_gradeFolder + QStringLiteral("フォルダ内のファイルをすべて削除してください\r")
                             + QStringLiteral("処理を続けますか？");
    // NoByDefault makes No the default choice, and declining leaves both the roster and the grid
    // unchanged.
    if (!m_context.dialogs->confirm(question, Dialogs::NoByDefault)) {
        m_context.dialogs->message(QStringLiteral("処理を中止しました"));
        return;
    }
    createRosterFile(m_rosterPath, m_grade);
    m_context.dialogs->message(QString::number(m_grade) + QStringLiteral("年生の名簿を新規作成しました"));
    // After recreation only opening is enabled, and checking and writing wait for a loaded file.
    BBopen->setEnabled(true);
    BBcheck->setEnabled(false);
    BBwrite->setEnabled(false);
    chlabel->clear();
    cleargrid();
}

void Tmeibo::BBopenClick()
{
    const auto file = m_context.dialogs->openFile(QString(), QString());
    // A cancelled dialog leaves the grid and its state untouched.
    if (!file)
        return;
    const QList<QByteArray> lines = csvfile::load(*file);
    // The grid must be cleared before m_source is filled, because cleargrid also empties m_source.
    cleargrid();
    m_source = splitRosterCsvBytes(lines);
    GridModel *model = StringGrid1->gridModel();
    // Every row up to RosterCsvRows is filled, so m_source must hold at least that many entries.
    for (int r = 0; r < RosterCsvRows; ++r) {
        QStringList texts;
        texts.reserve(GridColumns);
        // The empty first entry fills the mark column, and the decoded fields follow from column
        // 1.
        texts << QString();
        for (const QString &field : decodeRosterLine(m_source[size_t(r)]))
            texts << field;
        model->setRowTexts(r + 1, texts);
    }
    BBwrite->setEnabled(false);
    chlabel->clear();
    // Right after loading, every row is checked, marked and counted.
    rowcheck();
    BBcheck->setEnabled(true);
    BBwrite->setEnabled(true);
}

std::vector<RosterRowCheck> Tmeibo::rowcheck(bool onlyMarked)
{
    GridModel *model = StringGrid1->gridModel();
    std::vector<RosterCsvLine> lines(RosterCsvRows);
    std::vector<bool> marked(RosterCsvRows);
    // Fields are read from columns 1 onward and the mark from column 0. A row counts as marked
    // only when its cell equals rowMark(true) exactly.
    for (int r = 0; r < RosterCsvRows; ++r) {
        for (int k = 0; k < RosterCsvFields; ++k)
            lines[size_t(r)][size_t(k)] = model->cell(k + 1, r + 1);
        marked[size_t(r)] = model->cell(0, r + 1) == rowMark(true);
    }
    m_checks = onlyMarked ? checkMarkedRosterLines(lines, marked, m_woman, m_source)
                          : checkRosterLines(lines, m_woman, m_source);
    // Column 0 is overwritten with each row's result, replacing any mark that was typed.
    for (int r = 0; r < RosterCsvRows; ++r)
        model->setCell(0, r + 1, rowMark(m_checks[size_t(r)].ok));
    // For example, 38 passing rows show "38人".
    chlabel->setText(QString::number(passedRows(m_checks)) + QStringLiteral("人"));
    BBwrite->setEnabled(true);
    // m_checks has just changed, so the reason for the current row is shown again.
    showReason(StringGrid1->row());
    return m_checks;
}

void Tmeibo::showReason(int row)
{
    // For the heading row (0) or no current row (-1) the subtraction wraps. The row >= 1 test
    // rejects these first and clears the label, and rows beyond the check results also clear it.
    const size_t i = size_t(row - 1);
    reasonLabel->setText(row >= 1 && i < m_checks.size() ? m_checks[i].reason : QString());
}

void Tmeibo::BBcheckClick() { rowcheck(); }

void Tmeibo::BBwriteClick()
{
    // The cells may have been edited since the last check, the marks too: only
    // rows marked "○" are written, and only when they pass the check again as
    // they stand (a typed "○" is not trusted, a typed "×" keeps the row out).
    const std::vector<RosterRowCheck> checks = rowcheck(true);
    // This gets the results just computed in marked-only mode, not those of an earlier check.
    importStudents(m_rosterPath, checks);
    m_context.dialogs->message(QString::number(m_grade) + QStringLiteral("年生の名簿へ書き込みました"));
}

void Tmeibo::BitBtn5Click()
{
    // Leaving clears the grid and the per-file state, so the next visit starts empty.
    BBopen->setEnabled(false);
    BBwrite->setEnabled(false);
    chlabel->clear();
    cleargrid();
    m_context.windows->leave(this);
}

void Tmeibo::closeEvent(QCloseEvent *event)
{
    // No close box: the screen is left only through "メインメニューに戻る".
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
