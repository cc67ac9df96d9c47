/*
 * Edits teacher records one at a time. windowstart reads the settings to enable only the classes
 * that exist and to caption the subject radios, then shows record 0. Moving back or forward first
 * saves the shown record, then reads and shows the other one. showEntry and entryFromControls
 * translate between a TeacherEntry and the controls, and the checked subject sets the elective
 * captions. m_loaded keeps a record that failed to read from being written over. The screen is
 * left only through the return button, which saves first.
 */
#include "core/sensei.h"

#include "core/appcontext.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

namespace tvr {
namespace {

// The password field takes what its record field can hold: CP932 text of at
// most 10 bytes.
class PasswordValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Text that cannot be encoded in CP932, or that encodes to more than PasswordBytes bytes, is
    // Invalid, so the keystroke is refused. There is no Intermediate state. In CP932 a full-width
    // character takes two bytes, so a 10-byte limit holds five of them.
    State validate(QString &input, int &) const override
    {
        const auto bytes = sjis::tryEncode(input);
        return bytes && bytes->size() <= TSenseiRec::PasswordBytes ? Acceptable : Invalid;
    }
};

QString classBoxCaption(int grade, int cls)
{
    return numberText(grade) + QStringLiteral("年") + numberText(cls) + QStringLiteral("組");
}

} // namespace

Tsenseit::Tsenseit(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tsenseit, QStringLiteral("先生情報の登録･修正"));
    // The controls must exist before the connections below take their pointers.
    buildControls();

    Dialogs &dialogs = *m_context.dialogs;
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tsenseit::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tsenseit::BitBtn2Click, dialogs);
    connectGuarded(BitBtn5, &QPushButton::clicked, this, &Tsenseit::BitBtn5Click, dialogs);
    connectGuarded(BitBtn6, &QPushButton::clicked, this, &Tsenseit::BitBtn6Click, dialogs);
    // Each subject radio is wired to RBkClick, so any change of the subject choice refreshes the
    // elective captions.
    for (const auto &subject : RBk)
        for (QRadioButton *radio : subject)
            onCheckChange(radio, this, dialogs, &Tsenseit::RBkClick);
}

void Tsenseit::buildControls()
{
    auto *top = new QHBoxLayout;
    Label5 = named(new QLabel(this), "Label5");
    Label5->setMinimumWidth(30);
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit3 = named(new QLineEdit(this), "Edit3");
    Edit3->setEchoMode(QLineEdit::Password);
    // The input method is off, so the password is typed as direct key input.
    Edit3->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit3->setValidator(new PasswordValidator(Edit3));
    top->addWidget(new QLabel(QStringLiteral("№"), this));
    top->addWidget(Label5);
    top->addWidget(new QLabel(QStringLiteral("氏名"), this));
    top->addWidget(Edit1, 2);
    top->addWidget(new QLabel(QStringLiteral("パスワード"), this));
    top->addWidget(Edit3, 1);

    auto *subjects = new QGroupBox(QStringLiteral("教科選択"), this);
    auto *subjectGrid = new QGridLayout(subjects);
    for (int s = 1; s <= SubjectCount; ++s) {
        // Five subjects per column group, three grid columns per group (the label and two radios).
        // For example, s = 7 gives row 1, column 3, with its radios in columns 4 and 5.
        const int row = (s - 1) % 5;
        const int col = (s - 1) / 5 * 3;
        subjectGrid->addWidget(new QLabel(subjectName(s), subjects), row, col);
        for (int c = 1; c <= 2; ++c) {
            auto *radio
                = named(new QRadioButton(defaultColumnName(s, c), subjects), QStringLiteral("RBk%1%2").arg(s).arg(c));
            RBk[s - 1][c - 1] = radio;
            subjectGrid->addWidget(radio, row, col + c);
        }
    }

    auto *classes = new QGroupBox(QStringLiteral("担当クラス"), this);
    auto *classGrid = new QGridLayout(classes);
    for (int g = 1; g <= GradeCount; ++g) {
        for (int c = 1; c <= ClassesInUse; ++c) {
            auto *box = named(new QCheckBox(classBoxCaption(g, c), classes), QStringLiteral("CB%1%2").arg(g).arg(c));
            CB[g - 1][c - 1] = box;
            classGrid->addWidget(box, g - 1, c - 1);
        }
    }
    auto *electiveGrid = new QGridLayout;
    for (int g = 1; g <= GradeCount; ++g) {
        electiveGrid->addWidget(new QLabel(numberText(g) + QStringLiteral("年"), classes), 2 * (g - 1), 0, 2, 1);
        for (int k = 1; k <= ElectiveCount; ++k) {
            // The elective number is padded to two digits (grade 1, elective 3 gives CBS103). The
            // boxes have no caption until loadElectiveCaptions runs.
            auto *box = named(new QCheckBox(classes), QStringLiteral("CBS%1%2").arg(g).arg(k, 2, 10, QLatin1Char('0')));
            CBS[g - 1][k - 1] = box;
            // Each grade gets two rows of six boxes beside its label, which spans both rows.
            // Elective k goes to row 2(g-1)+(k-1)/6, column 1+(k-1)%6. For example, g = 2 and k =
            // 8 give row 3, column 2.
            electiveGrid->addWidget(box, 2 * (g - 1) + (k - 1) / 6, 1 + (k - 1) % 6);
        }
    }
    // The elective grid sits below the class rows and spans every class column.
    classGrid->addLayout(electiveGrid, GradeCount, 0, 1, ClassesInUse);

    auto *admins = new QGroupBox(QStringLiteral("学年管理者"), this);
    auto *adminBox = new QVBoxLayout(admins);
    for (int g = 1; g <= GradeCount; ++g) {
        auto *box = named(new QCheckBox(numberText(g) + QStringLiteral("年学年管理者"), admins),
                          QStringLiteral("CBK%1").arg(g));
        CBK[g - 1] = box;
        adminBox->addWidget(box);
    }

    auto *sexes = new QGroupBox(QStringLiteral("担当性別"), this);
    auto *sexBox = new QVBoxLayout(sexes);
    // These radios have their own group box, so they form an exclusive set separate from the
    // subject radios.
    RBmw = named(new QRadioButton(QStringLiteral("男女とも"), sexes), "RBmw");
    RBm = named(new QRadioButton(QStringLiteral("男子のみ"), sexes), "RBm");
    RBw = named(new QRadioButton(QStringLiteral("女子のみ"), sexes), "RBw");
    sexBox->addWidget(RBmw);
    sexBox->addWidget(RBm);
    sexBox->addWidget(RBw);

    // Fixed lists: index i holds the number i, index 0 the empty text (none).
    auto *homeroom = new QGroupBox(QStringLiteral("所属学年"), this);
    auto *homeroomBox = new QHBoxLayout(homeroom);
    ComboBox1 = named(new QComboBox(homeroom), "ComboBox1");
    ComboBox1->addItem(QString());
    for (int g = 1; g <= GradeCount; ++g)
        ComboBox1->addItem(QString::number(g));
    ComboBox2 = named(new QComboBox(homeroom), "ComboBox2");
    ComboBox2->addItem(QString());
    for (int c = 1; c <= ClassesInUse; ++c)
        ComboBox2->addItem(QString::number(c));
    homeroomBox->addWidget(ComboBox1);
    homeroomBox->addWidget(new QLabel(QStringLiteral("年"), homeroom));
    homeroomBox->addWidget(ComboBox2);
    homeroomBox->addWidget(new QLabel(QStringLiteral("組"), homeroom));

    auto *career = new QGroupBox(QStringLiteral("進路指導"), this);
    auto *careerBox = new QVBoxLayout(career);
    CBST = named(new QCheckBox(QStringLiteral("進路指導担当"), career), "CBST");
    careerBox->addWidget(CBST);

    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("前の先生"));
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("次の先生"));
    BitBtn5 = makeButton(this, "BitBtn5", QStringLiteral("すべて初期化"));
    BitBtn6 = makeButton(this, "BitBtn6", QStringLiteral("メインメニューに戻る"));

    auto *side = new QVBoxLayout;
    side->addWidget(admins);
    side->addWidget(sexes);
    side->addWidget(homeroom);
    side->addWidget(career);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(subjects);
    left->addWidget(classes);
    middle->addLayout(left, 3);
    middle->addLayout(side, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn6);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(middle);
    all->addLayout(buttons);
}

void Tsenseit::windowstart()
{
    // The settings are read at every start, so changed class counts, column names and elective
    // names apply the next time the screen opens.
    const Settings settings = Settings::in(m_context.programFolder);
    for (int g = 1; g <= GradeCount; ++g) {
        const int count = settings.classCount(g);
        for (int c = 1; c <= ClassesInUse; ++c)
            CB[g - 1][c - 1]->setEnabled(c <= count);
    }
    for (int s = 1; s <= SubjectCount; ++s)
        for (int c = 1; c <= 2; ++c)
            RBk[s - 1][c - 1]->setText(settings.columnName(s, c));

    // Every start begins at the first record, where there is no previous teacher.
    m_index = 0;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(true);
    showRecord();
    loadElectiveCaptions();
}

void Tsenseit::showRecord()
{
    // m_loaded is cleared before the read. If readEditableTeacher throws, m_loaded stays false and
    // m_rec keeps the old record, so saveRecord writes nothing.
    m_loaded = false;
    m_rec = readEditableTeacher(m_context.programFolder, m_index);
    m_loaded = true;
    Label5->setText(QString::number(m_rec.teacherNo()));
    // The name and the password are stored as CP932 bytes and decoded for display.
    Edit1->setText(sjis::decode(m_rec.teacherName()));
    Edit3->setText(sjis::decode(m_rec.password()));
    showEntry(teacherEntry(m_rec));
}

void Tsenseit::showEntry(const TeacherEntry &e)
{
    for (int s = 1; s <= SubjectCount; ++s)
        for (int c = 1; c <= 2; ++c)
            if (e.subjectCode != QByteArray::number(10 * s + c))
                checkAndFire(RBk[s - 1][c - 1], false);
    // The code's two digits are the subject and the column, so "82" checks RBk[7][1]. With no
    // subject, no radio change would refresh the electives, so their plain captions are loaded
    // here.
    if (!e.subjectCode.isEmpty())
        checkAndFire(RBk[e.subjectCode.at(0) - '1'][e.subjectCode.at(1) - '1'], true);
    else
        loadElectiveCaptions();

    for (int g = 1; g <= GradeCount; ++g) {
        for (int c = 1; c <= ClassesInUse; ++c)
            CB[g - 1][c - 1]->setChecked(e.classes[g - 1][c - 1]);
        for (int k = 1; k <= ElectiveCount; ++k)
            CBS[g - 1][k - 1]->setChecked(e.electives[g - 1][k - 1]);
        CBK[g - 1]->setChecked(e.gradeAdmin[g - 1]);
    }
    // Each radio is set by whether genderScope is its letter: 'b' for both, 'm' for boys, 'w' for
    // girls.
    checkAndFire(RBmw, e.genderScope == 'b');
    checkAndFire(RBm, e.genderScope == 'm');
    checkAndFire(RBw, e.genderScope == 'w');
    // Because of the fixed lists, the combo index is the grade or class number itself, and 0 means
    // none.
    ComboBox1->setCurrentIndex(e.homeroomGrade);
    ComboBox2->setCurrentIndex(e.homeroomClass);
    CBST->setChecked(e.career);
}

TeacherEntry Tsenseit::entryFromControls() const
{
    TeacherEntry e;
    e.name = fieldBytes(Edit1->text(), m_rec.teacherName(), QStringLiteral("氏名"));
    e.password = fieldBytes(Edit3->text(), m_rec.password(), QStringLiteral("パスワード"));
    const int subject = checkedSubject();
    // With no subject checked, subjectCode stays empty, the same empty code that showEntry treats
    // as none.
    if (subject > 0)
        e.subjectCode = QByteArray::number(subject);
    for (int g = 1; g <= GradeCount; ++g) {
        for (int c = 1; c <= ClassesInUse; ++c)
            e.classes[g - 1][c - 1] = CB[g - 1][c - 1]->isChecked();
        for (int k = 1; k <= ElectiveCount; ++k)
            e.electives[g - 1][k - 1] = CBS[g - 1][k - 1]->isChecked();
        e.gradeAdmin[g - 1] = CBK[g - 1]->isChecked();
    }
    // 0 is stored when no radio of the three is checked.
    e.genderScope = RBmw->isChecked() ? 'b' : RBm->isChecked() ? 'm' : RBw->isChecked() ? 'w' : 0;
    e.homeroomGrade = ComboBox1->currentIndex();
    e.homeroomClass = ComboBox2->currentIndex();
    e.career = CBST->isChecked();
    return e;
}

// The checked subject radio as its code digits (82 for RBk82), or 0 for none.
int Tsenseit::checkedSubject() const
{
    // The first checked radio is returned, in subject order and then column order.
    for (int s = 1; s <= SubjectCount; ++s)
        for (int c = 1; c <= 2; ++c)
            if (RBk[s - 1][c - 1]->isChecked())
                return 10 * s + c;
    return 0;
}

void Tsenseit::saveRecord()
{
    // A record that could not be read is never written over.
    if (!m_loaded)
        return;
    // The record is written at the current m_index, so callers save before they change the index.
    saveTeacherEntry(m_context.programFolder, m_index, entryFromControls());
}

void Tsenseit::loadElectiveCaptions()
{
    // Dividing by 10 drops the column digit: 82 gives subject 8, and 0 gives the plain captions
    // "選択1", "選択2" and so on.
    const int subject = checkedSubject() / 10;
    const Settings settings = Settings::in(m_context.programFolder);
    for (int g = 1; g <= GradeCount; ++g)
        for (int k = 1; k <= ElectiveCount; ++k)
            CBS[g - 1][k - 1]->setText(subject > 0 ? settings.electiveName(g, subject, k)
                                                   : QStringLiteral("選択%1").arg(k));
}

void Tsenseit::RBkClick() { loadElectiveCaptions(); }

void Tsenseit::BitBtn1Click()
{
    if (m_index <= 0)
        return;
    // The save comes before the index changes, so the edits reach the record they were shown with.
    // If it throws, the index and the screen stay as they were.
    saveRecord();
    --m_index;
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(m_index > 0);
    showRecord();
}

void Tsenseit::BitBtn2Click()
{
    // EditableTeacherCount - 1 is the last editable index.
    if (m_index >= EditableTeacherCount - 1)
        return;
    saveRecord();
    ++m_index;
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(m_index < EditableTeacherCount - 1);
    showRecord();
}

void Tsenseit::BitBtn5Click()
{
    if (!m_context.dialogs->confirm(QStringLiteral("すべての先生情報を削除します\r実行してよろしいですか？"),
                                    Dialogs::NoByDefault))
        return;
    // The confirmation defaults to No. The edits on screen are not saved before the reset, and
    // afterwards record 0 is read again.
    resetTeacherMaster(m_context.programFolder, Security::read(m_context.programFolder));
    m_index = 0;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(true);
    showRecord();
}

void Tsenseit::BitBtn6Click()
{
    // If the save fails, the user sees the error and is asked whether to leave anyway. Answering
    // No keeps the screen open on the same record.
    try {
        saveRecord();
    } catch (const Error &e) {
        m_context.dialogs->error(e.message());
        if (!m_context.dialogs->confirm(QStringLiteral("保存せずにメインメニューに戻りますか？"), Dialogs::NoByDefault))
            return;
    }
    m_index = 0;
    m_context.windows->leave(this);
}

// A close request is accepted only while the registry reports closing. Any other close request is
// ignored.
void Tsenseit::closeEvent(QCloseEvent *event)
{
    // No close box: the screen is left only through "メインメニューに戻る", which saves.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
