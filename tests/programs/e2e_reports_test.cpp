#include "attendance/lib/attendancefiles.h"
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "gradeyear/lib/processing.h"
#include "platform/canvas.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

using namespace tvr;
using namespace tvr::test;

namespace {

// Grade 1 in full with test 1 processed in all nine subjects, the marks of
// the first evaluation period and a few absences.
void prepareConferenceData(const ProgramRun &run)
{
    writeFullGrade(run.p, 1);
    for (int s = 1; s <= 9; ++s) {
        RecordFile file(subjectPath(run.p.path(), 1, s), TKyoukaRec::Size, RecordFile::ReadWrite);
        for (const GradeStudent &student : fullGradeStudents())
            file.update(student.slot, [&](Record &raw) {
                TKyoukaRec rec(raw);
                if (student.slot % 97 != s)
                    rec.setTotal(1, TKyoukaRec::Combined, qint16((student.slot * 7 + s * 13) % 101));
                rec.setMarkA(1, qint16(1 + (student.slot + s) % 10));
                rec.setMarkB(1, qint16(1 + (student.slot + s) % 5));
                raw = rec.raw();
            });
    }
    gradetest::Options options;
    options.subjects.fill(true);
    options.peBySex = true;
    gradetest::runProcessing(run.p.path(), 1, 1, options);

    QByteArray summaries(SlotsPerGrade * TSyukketuRec::Size, '\0');
    run.p.write(QStringLiteral("data/first/tvr1s.dat"), summaries);
    RecordFile file(summaryPath(run.p.path(), 1), TSyukketuRec::Size, RecordFile::ReadWrite);
    file.update(100, [](Record &raw) {
        TSyukketuRec rec(raw);
        rec.setMonthTotal(1, 1, 2); // April: two days ill
        rec.setMonthTotal(5, 4, 3); // September: late three times
        raw = rec.raw();
    });
}

} // namespace

TEST(EndToEndReports, TheAdministratorPrintsConferenceSheetsOfAFullGrade)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    ASSERT_TRUE(run.startProgram());
    prepareConferenceData(run);
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    RecordingDevice device;
    main.context().printers->setRecordingDevice(&device);

    QWidget *w = run.openFrom(&main, main.BitBtn17, screen::Tgkimatuw);
    ASSERT_TRUE(w);
    auto radio = [&](const char *name) { return w->findChild<QRadioButton *>(QLatin1String(name)); };
    auto box = [&](const char *name) { return w->findChild<QCheckBox *>(QLatin1String(name)); };
    auto list = [&](const QString &name) { return w->findChild<QComboBox *>(name); };
    EXPECT_TRUE(radio("RadioButton1")->isChecked());
    EXPECT_TRUE(box("CheckBox32")->isVisible());
    EXPECT_EQ(list(QStringLiteral("CBn"))->count(), 360);

    // Test row 1 on test 1, row 2 on a test never processed; the five figures; two mark rows.
    list(QStringLiteral("CBtest1"))->setCurrentIndex(1);
    list(QStringLiteral("CBtest2"))->setCurrentIndex(2);
    for (int p = 1; p <= 5; ++p)
        list(QStringLiteral("CBinji%1").arg(p))->setCurrentIndex(p);
    list(QStringLiteral("CBhyo1"))->setCurrentIndex(1);
    list(QStringLiteral("CBhyo2"))->setCurrentIndex(2);
    w->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("１学期懇談資料"));

    // A slip: no class ticked.
    run.button(w, "BitBtn2")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("印刷対象の生徒を正しく指定して下さい"));
    EXPECT_FALSE(run.p.exists(QStringLiteral("data/khyo1.ini")));

    // Class 3: forty sheets, one job each.
    box("CheckBox26")->setChecked(true);
    run.picture(w, QStringLiteral("Tgkimatuw_class"));
    run.dialogs.answerYes();
    run.button(w, "BitBtn2")->click();
    run.settle();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理を終了しました"));
    EXPECT_EQ(device.jobs(), 40);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(run.p.exists(QStringLiteral("data/khyo1.ini")));
    bool labelled = false, secondRow = false;
    for (const DrawCall &c : device.calls(DrawCall::Text)) {
        labelled = labelled || (c.y1 > 260 && c.y2 < 430 && c.text == QStringLiteral("テスト"));
        secondRow = secondRow || (c.x1 < 470 && c.y1 > 430 && c.y2 < 600);
    }
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(secondRow);

    // A slip in student mode: a student number typed who is not on the roster.
    checkAndFire(radio("RadioButton5"), true);
    QComboBox *students = list(QStringLiteral("CBn"));
    students->setEditText(QStringLiteral("3組 12番"));
    run.button(w, "BitBtn2")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("印刷対象の生徒を正しく指定して下さい"));
    EXPECT_EQ(device.jobs(), 40);

    // The girl 山﨑 花子 of class 1 chosen from the list, on B4.
    const int yamazaki = students->findText(QStringLiteral("1組 山﨑花子"));
    ASSERT_GE(yamazaki, 0);
    students->setCurrentIndex(yamazaki);
    checkAndFire(radio("RBB4"), true);
    run.button(w, "BitBtn2")->click();
    run.settle();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理を終了しました"));
    EXPECT_EQ(device.jobs(), 41);
    EXPECT_EQ(device.paper(), PaperSize::B4);
    bool header = false;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        header = header || c.text == QStringLiteral("＜１学期懇談資料＞ 1組 31番  山﨑花子");
    EXPECT_TRUE(header);
    // Her name typed by hand over another entry: the typed 﨑 has another
    // code than the roster's, and she is found all the same.
    students->setCurrentIndex(0);
    students->setEditText(QStringLiteral("1組 山﨑花子"));
    run.button(w, "BitBtn2")->click();
    run.settle();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理を終了しました"));
    EXPECT_EQ(device.jobs(), 42);

    // The same sheet on the PDF printer, kept for a person to look at.
    main.context().printers->setRecordingDevice(nullptr);
    QComboBox *printers = list(QStringLiteral("ComboBox1"));
    printers->setCurrentIndex(printers->count() - 1);
    checkAndFire(radio("RBA4"), true);
    run.button(w, "BitBtn2")->click();
    run.settle();
    const QString pdf = main.context().printers->lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    const QString kept = outputFolder() + QStringLiteral("/e2e_conference_sheet.pdf");
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(pdf, kept));
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();

    run.leaveBy(w, "BitBtn1", &main);
    EXPECT_TRUE(main.idleOn());
}
