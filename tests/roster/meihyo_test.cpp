/*
 * Tests the name-list printing window against a fixture with one system printer, an ini listing
 * three classes in grade 1 and naming electives, a teacher master in which record 5 has two
 * elective flags and records 8 and 10 are homeroom teachers of class 1-2, and rosters with
 * students in class 1-2 and 73 students in grade 2. The tests cover which classes and electives
 * are offered, the column-width total and its paper limit, the window's size and position, and the
 * printed output on a recording device and as a PDF.
 */
#include "core/screennames.h"
#include "roster/meihyo.h"

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/ui/printer.h"
#include "tests/roster/screens_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <QScreen>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::control;
using tvr::test::sj;

namespace {

class MeihyoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.printers.setSystemPrinters({QStringLiteral("Laser")});
        s.context.defaultPrinter = 1;

        s.writeSession("teacher", {false, false, false}, 0, 0, "31", 5);
        // Elective S2305 has a name and category 1, S2306 a name but no category, S2307 a category
        // but no name.
        s.writeIni("[Basic]\r\nClassFirst=3\r\n[Kyoukaname]\r\nS2305=理科選択Ａ\r\nS2306=x\r\n"
                   "[sentakusyurui]\r\nS2305=1\r\nS2307=2\r\n");
        QByteArray master;
        for (int i = 0; i < TSenseiRec::Count; ++i) {
            TSenseiRec t = TSenseiRec::newRecord(i + 1, "Zud");
            if (i == 4) {
                t.setElectiveFlag(2, 5, true);
                t.setElectiveFlag(2, 6, true); // not offered: hidden
            }
            if (i == 7 || i == 9) {
                t.setHomeroomGrade(1);
                t.setHomeroomClass(2);
                t.setTeacherName(i == 7 ? sj("前田") : sj("後藤"));
            }
            master += t.raw().bytes();
        }
        s.dir.write(QStringLiteral("data/teacher/master.dat"), master);
        test::makeRoster(s.dir, 1, [](int slot, TMeiboRec &rec) {
            const int place = placeOfSlot(slot);
            // Class 2 of grade 1 gets places 0–19 and 25–44, every third place named 林; the other
            // grade 1 classes stay empty.
            if (classOfSlot(slot) == 2 && (place < 20 || (place >= 25 && place < 45)))
                test::enrol(rec, place % 3 ? "山田" : "林", "太郎", "やまだ", "たろう",
                            place < 25 ? 2 * place + 2 : 2 * (place - 25) + 1);
        });
        test::makeRoster(s.dir, 2, [](int slot, TMeiboRec &rec) {
            // Even slots below 146 give 73 enrolled students, each with elective 3,5 set.
            if (slot < 73 * 2 && slot % 2 == 0) {
                test::enrol(rec, "佐藤", "花子", "さとう", "はなこ", 1);
                rec.setElective(3, 5, true);
            }
        });
        test::makeRoster(s.dir, 3);
    }
    Tmeihyow *open() { return w = s.open<Tmeihyow>(screen::Tmeihyow, {}); }
    QRadioButton *radio(const QString &name) { return control<QRadioButton>(w, name); }
    QPushButton *printButton() { return control<QPushButton>(w, QStringLiteral("BitBtn2")); }

    test::RosterScreens s;
    Tmeihyow *w = nullptr;
};

} // namespace

TEST_F(MeihyoTest, SetUpOffersClassesAndTheTeachersElectives)
{
    open();
    EXPECT_EQ(s.dialogs.errors(), QStringList());
    auto *combo = control<QComboBox>(w, QStringLiteral("ComboBox1"));
    // Two print targets are listed, with PDF selected.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("PDF"));
    // RBn12 is captioned １年２組, and with ClassFirst=3 the choices for classes 1–3 are shown while
    // RBn14 is hidden.
    EXPECT_FALSE(radio(QStringLiteral("RBn11"))->isHidden());
    EXPECT_FALSE(radio(QStringLiteral("RBn11"))->isEnabled()); // nobody enrolled
    EXPECT_TRUE(radio(QStringLiteral("RBn12"))->isChecked());  // the first choice
    EXPECT_TRUE(radio(QStringLiteral("RBn14"))->isHidden());
    EXPECT_TRUE(radio(QStringLiteral("RBn21"))->isHidden()); // no ClassSecond: no class
    EXPECT_EQ(radio(QStringLiteral("RBn12"))->text(), QStringLiteral("１年２組"));
    EXPECT_FALSE(radio(QStringLiteral("RBs205"))->isHidden());
    // RBs205 is offered because a teacher record has flag 2,5 set and the ini gives S2305 a
    // nonzero category; its caption is the ini name.
    EXPECT_TRUE(radio(QStringLiteral("RBs205"))->isEnabled());
    EXPECT_EQ(radio(QStringLiteral("RBs205"))->text(), QStringLiteral("理科選択Ａ"));
    EXPECT_TRUE(radio(QStringLiteral("RBs206"))->isHidden()); // category 0
    EXPECT_TRUE(radio(QStringLiteral("RBs207"))->isHidden()); // not the teacher's
    // The starting column widths add up to 1380.
    EXPECT_EQ(control<QLabel>(w, QStringLiteral("Ltotal"))->text(), QStringLiteral("1380"));
    EXPECT_TRUE(printButton()->isEnabled());
}

TEST_F(MeihyoTest, TotalWidthLimitsByPaper)
{
    open();
    control<QCheckBox>(w, QStringLiteral("CBf"))->click(); // + 400
    control<QSpinBox>(w, QStringLiteral("SPname"))->setValue(320);
    auto *total = control<QLabel>(w, QStringLiteral("Ltotal"));
    // 1800 still allows printing but 1801 does not, so the limit for the default paper is 1800
    // inclusive; past it the total turns red.
    EXPECT_EQ(total->text(), QStringLiteral("1800"));
    EXPECT_TRUE(printButton()->isEnabled());
    control<QSpinBox>(w, QStringLiteral("SPname"))->setValue(321);
    EXPECT_EQ(total->text(), QStringLiteral("1801"));
    EXPECT_FALSE(printButton()->isEnabled());
    EXPECT_TRUE(total->styleSheet().contains(QStringLiteral("red")));
    control<QSpinBox>(w, QStringLiteral("SEh"))->setValue(70); // no part in the total
    EXPECT_EQ(total->text(), QStringLiteral("1801"));
    // Choosing RBB4 raises the limit to 2500, as the label shows, so 1801 can print again.
    radio(QStringLiteral("RBB4"))->click();
    EXPECT_TRUE(printButton()->isEnabled());
    EXPECT_TRUE(control<QLabel>(w, QStringLiteral("Label36"))->isHidden());
    EXPECT_EQ(control<QLabel>(w, QStringLiteral("Label32"))->text(), QStringLiteral("(2500以下にしてください)"));
}

TEST_F(MeihyoTest, AFixedWindowOfTheDesignedSizeInTheMiddleOfTheScreen)
{
    open();
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // The fixed size is 760 by 352 at 96 dpi, scaled to the logical dpi, and the frame's centre
    // lies within a Manhattan distance of 2 pixels of the screen's free area's centre.
    EXPECT_EQ(w->size(), QSize(760 * w->logicalDpiX() / 96, 352 * w->logicalDpiY() / 96))
        << w->minimumSizeHint().width() << "x" << w->minimumSizeHint().height();
    const QPoint middle = w->screen()->availableGeometry().center();
    EXPECT_LE((w->frameGeometry().center() - middle).manhattanLength(), 2);
    // For a person to look at: every control fits the fixed window.
    QCoreApplication::processEvents(); // the layout follows the set-up's captions
    EXPECT_TRUE(w->grab().save(test::outputFolder() + QStringLiteral("/roster-namelist-window.png")));
}

TEST_F(MeihyoTest, NothingToChooseKeepsPrintingDisabled)
{
    // The ini now holds only ClassFirst=1, so the one listed class is empty and no elective is
    // offered, leaving every choice unchecked.
    s.writeIni("[Basic]\r\nClassFirst=1\r\n");
    open();
    for (QRadioButton *r : w->findChildren<QRadioButton *>()) {
        if (r->objectName().startsWith(QStringLiteral("RBn")) || r->objectName().startsWith(QStringLiteral("RBs"))) {
            EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
        }
    }
    EXPECT_FALSE(printButton()->isEnabled());
}

TEST_F(MeihyoTest, ClassAndElectiveListsOnTheRecordingPrinter)
{
    RecordingDevice &device = s.device;
    open();
    // Answering no to the paper question cancels the job before anything reaches the device.
    s.dialogs.answerNo();
    printButton()->click();
    EXPECT_EQ(device.jobs(), 0);
    EXPECT_EQ(
        s.dialogs.questions().last(),
        QStringLiteral("用紙をセットして「はい」をクリックしてください\r「いいえ」をクリックすると印刷を中止します"));

    s.dialogs.answerYes();
    printButton()->click();
    ASSERT_EQ(device.jobs(), 1);
    const auto texts = device.calls(DrawCall::Text);
    const auto has = [&](const QString &t) {
        return std::any_of(texts.begin(), texts.end(), [&](const DrawCall &c) { return c.text == t; });
    };
    // Two teachers are homeroom teachers of class 1-2; the heading names 後藤, the later record.
    EXPECT_TRUE(has(QStringLiteral("後藤 学級")));
    EXPECT_TRUE(has(QStringLiteral("１年２組")));
    EXPECT_TRUE(has(QStringLiteral("○○市立△△中学校")));
    EXPECT_TRUE(has(QStringLiteral("55")));

    radio(QStringLiteral("RBs205"))->setChecked(true);
    control<QSpinBox>(w, QStringLiteral("SPp"))->setValue(2);
    device.recording().clear();
    s.dialogs.answerYes();
    printButton()->click();
    EXPECT_EQ(device.jobs(), 3); // 73 members: two more jobs
    EXPECT_EQ(device.copies(), 2);
    const auto electiveTexts = device.calls(DrawCall::Text);
    // An elective list carries no homeroom heading.
    EXPECT_TRUE(std::none_of(electiveTexts.begin(), electiveTexts.end(),
                             [](const DrawCall &c) { return c.text.contains(QStringLiteral("学級")); }));
}

TEST_F(MeihyoTest, OneClassListAsPdfForAPersonToLookAt)
{
    // Without a recording device the job goes to a PDF file, whose path the printer list keeps.
    s.printers.setRecordingDevice(nullptr);
    open();
    control<QCheckBox>(w, QStringLiteral("CBcname"))->click();
    control<QCheckBox>(w, QStringLiteral("CBk"))->click();
    control<QCheckBox>(w, QStringLiteral("CBsex"))->click();
    control<QCheckBox>(w, QStringLiteral("CBf"))->click();
    control<QSpinBox>(w, QStringLiteral("SPlistc"))->setValue(5);
    ASSERT_TRUE(printButton()->isEnabled());
    s.dialogs.answerYes();
    printButton()->click();
    ASSERT_EQ(s.dialogs.errors(), QStringList());
    const QString pdf = s.printers.lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    const QString copy = test::outputFolder() + QStringLiteral("/roster-namelist-class.pdf");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(pdf, copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The copy is left in the output folder for a person to open; the test checks only its PDF
    // header.
    EXPECT_TRUE(file.read(5) == "%PDF-");
}
