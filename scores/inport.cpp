/*
 * Imports one grade's scores, daily-score items or evaluations for one subject from a
 * comma-separated file. Two panels share the same rectangle: P1 collects the grade, subject,
 * column and data kind, and P2 shows the checked file lines above the data now stored. "次へ" turns
 * the radios into a Choice, asks the session whether the choice is allowed, and reads the file and
 * the grade table. It then keeps the choice, table and preview in members and switches to P2.
 * "書き込み" writes from those stored members, not from the radios, so the write always matches what
 * was previewed. windowstart and windowstart2 must run after construction to set which controls
 * are enabled.
 */
#include "scores/inport.h"

#include "core/appcontext.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"
#include "scores/lib/importwrite.h"
#include "scores/lib/inputstatus.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace tvr {

using namespace scoreimport;

namespace {

// Used for the four instruction labels on P1; only the text colour changes, so the labels keep
// their font and background.
void paintRed(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
}

// The five fixed captions are followed by two evaluation captions or by one more value caption. An
// evaluation therefore gives seven value columns and any other kind gives six. layoutPreview
// places them after the six fixed columns, so SG1 ends with 13 or 12 columns.
QStringList valueHeaders(const Target &target)
{
    QStringList h{QStringLiteral("Ａ"), QStringLiteral("Ｂ"), QStringLiteral("Ｃ"), QStringLiteral("Ｄ"),
                  QStringLiteral("Ｅ")};
    if (target.isEvaluation())
        h << QStringLiteral("評A") << QStringLiteral("評B");
    else
        h << QStringLiteral("Ｆ");
    return h;
}

} // namespace

qint16 Tinportw::importKind() const { return m_context.importKind; }

// FormShow is passed through guarded with the context's dialogs, so it runs on every opening.
Tinportw::Tinportw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tinportw, QStringLiteral("素点のインポート"), Placement::Centred, Opening::Each,
                guarded(*context.dialogs, [this] { FormShow(); }));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);
    // The size is fixed because BitBtn1 and the two panels are placed at absolute positions
    // computed from it.
    setFixedSize(552, 420);
    buildControls();
}

void Tinportw::buildControls()
{
    Dialogs &dialogs = *m_context.dialogs;

    // P1 and P2 cover the same rectangle, and the code keeps one of them hidden. buildControls
    // hides P2, FormShow and BitBtn3Click show P1, and BitBtn2Click shows P2.
    P1 = named(new QFrame(this), "P1", 8, 8, 537, 369);
    P1->setFrameShape(QFrame::StyledPanel);
    P2 = named(new QFrame(this), "P2", 8, 8, 537, 369);
    P2->setFrameShape(QFrame::StyledPanel);

    // The x position is right-aligned inside the fixed width: 552 − 8 − 160 = 384. Changing
    // setFixedSize means changing this too.
    BitBtn1 = placed(makeButton(this, "BitBtn1", QStringLiteral("メインメニューに戻る")), 552 - 8 - 160, 385, 160, 28);

    // Panel P1: the choices.
    GroupBox1 = named(new QGroupBox(QStringLiteral("学年選択"), P1), "GroupBox1");
    auto *gradeRow = new QHBoxLayout(GroupBox1);
    RadioButton1 = named(new QRadioButton(QStringLiteral("１年"), GroupBox1), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("２年"), GroupBox1), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("３年"), GroupBox1), "RadioButton3");
    for (QRadioButton *rb : {RadioButton1, RadioButton2, RadioButton3})
        gradeRow->addWidget(rb);
    // The default grade is checked before the handlers are connected below, so building the window
    // does not run gradeClick.
    RadioButton1->setChecked(true);
    for (QRadioButton *rb : {RadioButton1, RadioButton2, RadioButton3})
        onCheckChange(rb, this, dialogs, &Tinportw::gradeClick);

    GroupBox5 = named(new QGroupBox(QStringLiteral("教科選択"), P1), "GroupBox5");
    auto *subjectRow = new QHBoxLayout(GroupBox5);
    CB1 = named(new QComboBox(GroupBox5), "CB1");
    for (const char16_t *name : {u"国語", u"社会", u"数学", u"理科", u"英語", u"音楽", u"美術", u"体育", u"技術家庭"})
        CB1->addItem(QString::fromUtf16(name));
    CB1->setCurrentIndex(0);
    // RBt1 and RBt2 are created without text. setColumnCaptions gives them their captions from the
    // combo.
    RBt1 = named(new QRadioButton(GroupBox5), "RBt1");
    RBt1->setChecked(true);
    RBt2 = named(new QRadioButton(GroupBox5), "RBt2");
    subjectRow->addWidget(CB1);
    subjectRow->addWidget(RBt1);
    subjectRow->addWidget(RBt2);
    setColumnCaptions();
    // activated is emitted only for a choice made by the user. When windowstart2 sets the index in
    // code, it refreshes the captions itself.
    connectGuarded(CB1, &QComboBox::activated, this, &Tinportw::CB1Click, dialogs);

    GroupBox2 = named(new QGroupBox(QStringLiteral("インポートするデータ選択"), P1), "GroupBox2");
    auto *kinds = new QGridLayout(GroupBox2);
    kinds->setVerticalSpacing(0);
    kinds->setContentsMargins(6, 2, 6, 2);
    auto addKind = [&](QList<QRadioButton *> &list, QRadioButton *rb, int row, int col) {
        kinds->addWidget(rb, row, col);
        onCheckChange(rb, this, dialogs, &Tinportw::RBtest1Click);
        list.append(rb);
    };
    // Data-kind radios are laid out in four columns. Kinds 1–8 go to rows 0–7 of column 0, 9–15 to
    // rows 0–6 of column 1, 16–25 to rows 0–9 of column 2, and 26 onward to column 3 from row 0.
    // The first TestCount captions are defaults that FormShow replaces. Later kinds read "平常点"
    // plus the number k − TestCount.
    for (int k = 1; k <= ItemCount; ++k) {
        const QString caption
            = k <= TestCount ? defaultTestName(k) : QStringLiteral("平常点") + numberText(k - TestCount);
        const int col = k <= 8 ? 0 : k <= 15 ? 1 : k <= 25 ? 2 : 3;
        const int row = k <= 8 ? k - 1 : k <= 15 ? k - 9 : k <= 25 ? k - 16 : k - 26;
        addKind(RBtest, named(new QRadioButton(caption, GroupBox2), QStringLiteral("RBtest%1").arg(k)), row, col);
    }
    // Evaluation slots fill column 4 for k ≤ 10 and column 5 from row 4 for k ≥ 11, because row =
    // k − 7. Slots 1–4 read "評価" plus k. The rest repeat "評価選択" 1–6 twice: k = 5 gives 1, k = 10
    // gives 6, k = 11 gives 1 again.
    for (int k = 1; k <= EvalSlotCount; ++k) {
        const QString caption = k <= 4 ? QStringLiteral("評価") + numberText(k)
                                       : QStringLiteral("評価選択") + numberText((k - 5) % 6 + 1);
        const int col = k <= 10 ? 4 : 5;
        const int row = k <= 10 ? k - 1 : k - 7;
        addKind(RBhyo, named(new QRadioButton(caption, GroupBox2), QStringLiteral("RBhyo%1").arg(k)), row, col);
    }
    // The first test is the default kind, matching the fallback in checkedTarget.
    RBtest[0]->setChecked(true);

    Label7 = named(
        new QLabel(QStringLiteral("インポートするデータファイルは､カンマ区切りのCSV形式ファイルに限ります"), P1),
        "Label7");
    Label8 = named(new QLabel(QStringLiteral("素点をインポートするCSVデータは、組、番号、混合番号、姓(漢字)、名(漢字)、"
                                             "観点Ａの素点、・・・、観点Ｆの素点　の順に作成したもの"),
                              P1),
                   "Label8");
    Label5 = named(new QLabel(QStringLiteral("評定をインポートするCSVデータは、組、番号、混合番号、姓(漢字)、名(漢字)、"
                                             "観点Ａの評定、・・・、観点Ｆの評定、評定Ａ、評定Ｂ　の順に作成したもの"),
                              P1),
                   "Label5");
    Label1 = named(new QLabel(QStringLiteral("インポートは、組、番号、混合番号、姓、名を照合して実行します"), P1),
                   "Label1");
    for (QLabel *label : {Label7, Label8, Label5, Label1})
        paintRed(label);
    Label8->setWordWrap(true);
    Label5->setWordWrap(true);

    BitBtn2 = makeButton(P1, "BitBtn2", QStringLiteral("次へ"));
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tinportw::BitBtn2Click, dialogs);

    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1);
    top->addWidget(GroupBox5, 1);
    auto *next = new QHBoxLayout;
    next->addStretch(1);
    next->addWidget(BitBtn2);
    auto *p1 = new QVBoxLayout(P1);
    p1->setContentsMargins(6, 4, 6, 4);
    p1->setSpacing(2);
    p1->addLayout(top);
    p1->addWidget(GroupBox2);
    p1->addWidget(Label7);
    p1->addWidget(Label8);
    p1->addWidget(Label5);
    p1->addWidget(Label1);
    p1->addStretch(1);
    p1->addLayout(next);

    // Panel P2: the preview, the data now stored, and the write.
    // Both grids are drawn alike.
    auto previewGrid = [&dialogs](Grid *grid) {
        grid->setDefaultRowHeight(18);
        grid->setDefaultColWidth(30);
        grid->setGridLines(false);
        grid->setCentered(true);
        grid->setTextTop(3);
        grid->setDialogs(&dialogs);
        return grid;
    };
    SG1 = previewGrid(makeGrid(P2, "SG1", 12, 2, 1, 1));
    SG1->setFixedSize(521, 169);
    // Tooltip events are delivered to the viewport, not to the grid, so the filter sits there.
    // eventFilter tests for that same viewport.
    SG1->viewport()->installEventFilter(this);
    Label3 = named(new QLabel(QStringLiteral("現在保存されているデータ（上の○印のデータで上書きされます）"), P2),
                   "Label3");
    SG2 = previewGrid(makeGrid(P2, "SG2", 13, 2, 0, 0));
    // SG2 begins with a single row; fillCurrent never lets it drop below one.
    SG2->setRowCount(1);
    SG2->setFixedSize(489, 129);

    BitBtn3 = makeButton(P2, "BitBtn3", QStringLiteral("戻る"));
    chlabel = named(new QLabel(P2), "chlabel");
    chlabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chlabel->setWordWrap(true);
    BBwrite = makeButton(P2, "BBwrite", QStringLiteral("書き込み"));
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tinportw::BitBtn3Click, dialogs);
    connectGuarded(BBwrite, &QPushButton::clicked, this, &Tinportw::BBwriteClick, dialogs);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tinportw::BitBtn1Click, dialogs);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BitBtn3);
    bottom->addWidget(chlabel, 1);
    bottom->addWidget(BBwrite);
    auto *p2 = new QVBoxLayout(P2);
    p2->setContentsMargins(8, 6, 8, 6);
    p2->addWidget(SG1);
    p2->addWidget(Label3);
    p2->addWidget(SG2);
    p2->addStretch(1);
    p2->addLayout(bottom);
    // With P2 hidden the window always opens on the choices.
    P2->hide();
}

void Tinportw::FormShow()
{
    // Kind captions come from the program folder's settings. The first girl number comes from the
    // data folder, as the next comment explains.
    const Settings settings = Settings::in(m_context.programFolder);
    for (int k = 1; k <= TestCount; ++k)
        RBtest[k - 1]->setText(settings.testName(k));
    for (int k = 1; k <= 4; ++k)
        RBhyo[k - 1]->setText(settings.hyoName(k));
    // The first girl number belongs with the roster the lines are matched against.
    m_womanBase = Settings::in(m_context.dataFolder).woman();

    // The six fixed columns are the mark, 組, 番, 混, 姓 and 名. SG2 gives column 0 a width of 0
    // because stored data has no mark. Widths go through scaled so they follow the screen DPI.
    const int widths[] = {30, 30, 30, 30, 50, 50};
    const char16_t *const headers[] = {u"", u"組", u"番", u"混", u"姓", u"名"};
    for (int c = 0; c <= 5; ++c) {
        SG1->setColWidth(c, scaled(widths[c]));
        SG2->setColWidth(c, c == 0 ? 0 : scaled(widths[c]));
        SG1->setCells(c, 0, QString::fromUtf16(headers[c]));
    }
    // Writing stays off until a "次へ" produces a preview that canWrite accepts.
    BBwrite->setEnabled(false);
    chlabel->clear();
    P1->show();
    P2->hide();
}

// Administration entry: the column radios may be chosen and every class counts as in charge. Each
// grade radio follows the session's GradeRights.
void Tinportw::windowstart()
{
    m_columnChoice = true;
    m_administration = true;
    const Session session = Session::load(m_context.programFolder);
    const auto rights = inputstatus::GradeRights::of(session);
    QRadioButton *const grades[] = {RadioButton1, RadioButton2, RadioButton3};
    for (int g = 0; g < GradeCount; ++g)
        grades[g]->setEnabled(rights.enabled[size_t(g)]);
    m_classInCharge.fill(true);
    // firstGrade is 1-based, hence the − 1 into the array.
    checkAndFire(grades[rights.firstGrade() - 1], true);
    setColumnCaptions();
}

// Teacher entry: the grade, subject and column come from the session, and their controls are
// disabled. With m_columnChoice false, RBtest1Click never re-enables the column radios.
void Tinportw::windowstart2()
{
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, RadioButton3, CB1, RBt1, RBt2})
        w->setEnabled(false);
    m_columnChoice = false;
    m_administration = false;
    const Session session = Session::load(m_context.programFolder);

    const int grade = session.grade();
    // When the session has no grade, the checked grade and the class flags stay as they were;
    // initially that is every class.
    if (grade >= 1) {
        QRadioButton *const grades[] = {RadioButton1, RadioButton2, RadioButton3};
        checkAndFire(grades[grade - 1], true);
        for (int c = 1; c <= ClassesInUse; ++c)
            m_classInCharge[size_t(c - 1)] = session.classFlag(grade, c);
    }
    // The subject is taken only when the code has two characters and both the digit and the column
    // are non-zero. The digit is 1-based, hence the − 1 for the combo index.
    const bool codeRead = session.subjectCode().size() == 2 && session.subjectDigit() && session.subjectColumn();
    if (codeRead)
        CB1->setCurrentIndex(session.subjectDigit() - 1);
    (codeRead && session.subjectColumn() == 1 ? RBt1 : RBt2)->setChecked(true);
    setColumnCaptions();
}

void Tinportw::CB1Click() { setColumnCaptions(); }

void Tinportw::setColumnCaptions()
{
    // The captions are the subject name plus the column number, for example "数学1" and "数学2".
    RBt1->setText(CB1->currentText() + QLatin1Char('1'));
    RBt2->setText(CB1->currentText() + QLatin1Char('2'));
}

void Tinportw::RBtest1Click()
{
    // Evaluations have no subject column, so both column radios are disabled. Other kinds
    // re-enable them only in the administration entry.
    if (checkedTarget().isEvaluation()) {
        RBt1->setEnabled(false);
        RBt2->setEnabled(false);
    } else if (m_columnChoice) {
        RBt1->setEnabled(true);
        RBt2->setEnabled(true);
    }
}

void Tinportw::gradeClick()
{
    // A grade change empties the preview, so a later write has no marked lines for the old grade.
    clearpreview();
    chlabel->clear();
}

void Tinportw::clearpreview()
{
    // Row 0 holds the headers and is kept.
    for (int r = 1; r < SG1->rowCount(); ++r)
        for (int c = 0; c < SG1->colCount(); ++c)
            SG1->setCells(c, r, QString());
    // With the marks gone nothing is left to write.
    m_preview = Preview{};
}

// Grade 1 is also the answer when no grade radio is checked.
int Tinportw::checkedGrade() const { return RadioButton3->isChecked() ? 3 : RadioButton2->isChecked() ? 2 : 1; }

Target Tinportw::checkedTarget() const
{
    // Evaluation radios are checked first; the index passed on is 1-based. With nothing checked,
    // the first test is the fallback.
    for (int i = 0; i < RBhyo.size(); ++i)
        if (RBhyo[i]->isChecked())
            return Target::evaluationRadio(i + 1);
    for (int i = 0; i < RBtest.size(); ++i)
        if (RBtest[i]->isChecked())
            return Target::testRadio(i + 1);
    return Target::testRadio(1);
}

Choice Tinportw::currentChoice() const
{
    Choice c;
    c.grade = checkedGrade();
    // The subject is the 1-based combo position. The column is 2 whenever RBt1 is not checked,
    // including for evaluations where both radios are disabled.
    c.subject = CB1->currentIndex() + 1;
    c.column = RBt1->isChecked() ? 1 : 2;
    c.target = checkedTarget();
    c.classInCharge = m_classInCharge;
    c.woman = m_womanBase;
    return c;
}

void Tinportw::BitBtn2Click()
{
    const Choice choice = currentChoice();
    if (!allowed(choice))
        return;
    // Cancelling the file dialog returns before anything on the screen or in the members changes.
    const std::optional<QString> file = m_context.dialogs->openFile(QString(), QString());
    if (!file)
        return;
    // The kind is recorded in the context as soon as a file is picked, before the file is read.
    m_context.importKind = qint16(choice.target.kind);

    ImportTable table = loadImportTable(m_context.dataFolder, choice);
    const QList<QByteArray> lines = readLines(*file);
    Preview preview = checkLines(lines, table, choice);

    // The choice is kept with the table and preview so that BBwriteClick writes exactly what was
    // previewed, even if the P1 radios change afterwards.
    m_choice = choice;
    m_table = std::move(table);
    // The columns must exist before the cells are filled, so the layout comes first.
    layoutPreview(choice.target);
    fillCurrent(choice);
    fillPreview(preview);
    m_preview = std::move(preview);

    BBwrite->setEnabled(m_preview.canWrite());
    chlabel->setText(m_preview.summary());
    P1->hide();
    P2->show();
}

void Tinportw::layoutPreview(const Target &target)
{
    const QStringList headers = valueHeaders(target);
    // SG1 has six fixed columns plus the value columns, for example 6 + 7 = 13 for an evaluation.
    SG1->setColCount(6 + int(headers.size()));
    for (int i = 0; i < headers.size(); ++i) {
        SG1->setColWidth(6 + i, scaled(40));
        SG1->setCells(6 + i, 0, headers[i]);
    }
    // SG2 always has value columns 6–12; column 12 is given a width of 0 unless the target is an
    // evaluation.
    for (int c = 6; c <= 12; ++c)
        SG2->setColWidth(c, c == 12 && !target.isEvaluation() ? 0 : scaled(40));
}

void Tinportw::fillCurrent(const Choice &choice)
{
    // listedSlots gives indices into m_table.students. SG2 has no header row, so student i goes to
    // row i. Cells start at column 1, leaving the hidden column 0 empty.
    const std::vector<int> listed = listedSlots(m_table, choice);
    SG2->gridModel()->clearCells();
    // With nobody listed, one blank row remains.
    SG2->setRowCount(std::max<int>(1, int(listed.size())));
    for (int i = 0; i < int(listed.size()); ++i) {
        const QList<QByteArray> cells
            = currentCells(m_table.students[size_t(listed[size_t(i)])], choice.target, choice.column);
        for (int c = 0; c < cells.size(); ++c)
            SG2->setCells(c + 1, i, sjis::decode(cells[c]));
    }
}

void Tinportw::fillPreview(const Preview &preview)
{
    // Grid row k shows preview line k − 1, because row 0 holds the headers. Column 0 carries the
    // line's mark, and each later column c shows line.field(c).
    SG1->setRowCount(int(preview.lines.size()) + 1);
    for (int k = 1; k < SG1->rowCount(); ++k) {
        const Line &line = preview.lines[size_t(k - 1)];
        SG1->setCells(0, k, line.mark());
        for (int c = 1; c < SG1->colCount(); ++c)
            SG1->setCells(c, k, sjis::decode(line.field(c)));
    }
}

bool Tinportw::eventFilter(QObject *watched, QEvent *event)
{
    // A refused line tells why when the pointer rests on it.
    if (watched == SG1->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The help position is in viewport coordinates; it is mapped into the grid before cellAt.
        const QPoint cell = SG1->cellAt(SG1->mapFrom(SG1->viewport(), help->pos()));
        const int k = cell.y();
        const QString why
            = k >= 1 && k <= int(m_preview.lines.size()) ? m_preview.lines[size_t(k - 1)].explanation() : QString();
        if (why.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), displayText(why), SG1);
        // Every tooltip event on the viewport is consumed, so the default tooltip never appears.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool Tinportw::allowed(const Choice &choice) const
{
    // The radios follow the session, but a disabled radio can still be the
    // checked one: the session itself decides.
    if (sessionAllows(Session::load(m_context.programFolder), m_administration, choice))
        return true;
    // The refusal is shown here, so callers only need to return.
    m_context.dialogs->message(notAllowedMessage());
    return false;
}

void Tinportw::BBwriteClick()
{
    // m_choice stays empty until a "次へ" has completed. The session is asked again because it may
    // differ from when the preview was made.
    if (!m_choice || !allowed(*m_choice))
        return;
    const int grade = m_choice->grade;
    // A Locked result shows only the lock message. Every other result reports the write for the
    // chosen grade.
    if (writeImport(m_context.dataFolder, *m_choice, m_preview, m_table) == WriteResult::Locked) {
        m_context.dialogs->message(lockedMessage());
        return;
    }
    m_context.dialogs->message(writtenMessage(grade));
}

void Tinportw::BitBtn3Click()
{
    // Going back keeps the stored choice, table and preview, and BBwrite keeps its state.
    P1->show();
    P2->hide();
}

void Tinportw::BitBtn1Click()
{
    // When the registry holds this window under its screen, the registry takes the user back.
    // Otherwise the window simply closes.
    if (m_context.windows && m_context.windows->find(screen::Tinportw) == this)
        m_context.windows->leave(this);
    else
        close();
}

// Widths are designed at 96 DPI: for example, 40 at 144 DPI gives lround(40 × 1.5) = 60.
int Tinportw::scaled(int width) const { return int(std::lround(width * logicalDpiX() / 96.0)); }

} // namespace tvr
