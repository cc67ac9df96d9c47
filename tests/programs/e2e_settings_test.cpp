#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "platform/ui/printer.h"
#include "settings/lib/electives.h"
#include "settings/settei.h"
#include "tests/support/tempfolder.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace tvr;
using namespace tvr::test;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Lines of the file as they stand, each with its CR LF.
bool hasLine(const QByteArray &file, const QByteArray &line) { return file.contains("\r\n" + line + "\r\n"); }

} // namespace

// The administrator leaves the main program by "各種設定", names the
// electives of a grade and a viewpoint in the settings program it asked for
// (one name typed too long), and closes it: Tavrino.ini holds the new names
// and categories beside what the school had set.
TEST(EndToEndSettings, TheAdministratorNamesElectivesAndAViewpointWithATooLongNameAndSaves)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    ASSERT_TRUE(run.startProgram());
    for (int g = 1; g <= 3; ++g)
        writeFullGrade(run.p, g);
    Record school(TSchoolRec::Size);
    school.setString(23, 40, sj("校長 一郎"));
    school.setString(64, 40, sj("港区立青葉"));
    run.p.write(QStringLiteral("data/tvrreg.dat"), school.bytes());
    IniFile ini(settingsPath(run.p.path()));
    ini.writeString(QStringLiteral("Kyoukaname"), QStringLiteral("S2501"), u("英会話"));
    ini.writeString(QStringLiteral("Sentakusyurui"), QStringLiteral("S2501"), QStringLiteral("1"));

    Tmain &main = run.main();
    QString program;
    QStringList arguments;
    main.setProcessStarter([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return true;
    });
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    main.BitBtn4->click();
    ASSERT_EQ(program, run.p.path() + executableName(QStringLiteral("TVRcfg")));
    ASSERT_EQ(arguments, QStringList{QStringLiteral("zentrova")});
    run.settle();

    // The settings program of this folder, started as the main menu asked.
    const PrinterLayer printers(run.p.path());
    std::unique_ptr<Tsetteiw> w = Tsetteiw::start(run.p.path(), arguments, boxes, printers.printers());
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(w->Lschool->text(), u("港区立青葉中学校"));
    EXPECT_TRUE(run.dialogs.shown().empty());
    run.picture(w.get(), screen::Tsetteiw.name());

    // Grade 1: 国語's first elective becomes 書写 in group 1.
    w->PageControl1->setCurrentIndex(10);
    Grid *grade1 = w->SG[0];
    typeIntoCell(grade1, 1, 1, u("書写"));
    typeIntoCell(grade1, 2, 1, QStringLiteral("1"));
    EXPECT_EQ(w->SG[1]->cells(1, 5), u("英会話"));
    EXPECT_EQ(w->SG[1]->cells(2, 5), QStringLiteral("1"));
    run.picture(w.get(), QStringLiteral("Tsetteiw_SG1"));

    // Grade 3: 技家's twelfth elective typed with six characters is refused
    // once its editor has gone, and the cell shows its name again.
    w->PageControl1->setCurrentIndex(12);
    Grid *grade3 = w->SG[2];
    typeIntoCell(grade3, 23, 9, u("情報技術基礎"));
    ASSERT_TRUE(boxes.waitForPressed(1));
    EXPECT_EQ(run.dialogs.messages(), QStringList{u("３年技術家庭の選12名が長すぎます（全角4文字以内）")});
    EXPECT_EQ(grade3->cells(23, 9), u("選択12"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    typeIntoCell(grade3, 23, 9, u("情報基礎"));
    typeIntoCell(grade3, 24, 9, QStringLiteral("2"));
    run.picture(w.get(), QStringLiteral("Tsetteiw_SG3"));

    // The first viewpoint of 英語.
    w->PageControl1->setCurrentIndex(13);
    typeIntoCell(w->SG4, 1, 5, u("外国語表現の能力"));
    run.picture(w.get(), QStringLiteral("Tsetteiw_SG4"));
    EXPECT_EQ(run.dialogs.messages().size(), 1);

    w->BitBtn1->click();
    ASSERT_TRUE(boxes.waitForPressed(2));
    EXPECT_EQ(run.dialogs.messages().last(), u("設定を有効にするためにTavrinoを一旦終了します"));
    EXPECT_TRUE(w->finished());
    EXPECT_FALSE(w->isVisible());

    const QByteArray file = run.p.read(QStringLiteral("Tavrino.ini"));
    EXPECT_TRUE(hasLine(file, "S1101=" + sj("書写")));
    EXPECT_TRUE(hasLine(file, "S3912=" + sj("情報基礎")));
    EXPECT_TRUE(hasLine(file, "S2501=" + sj("英会話")));
    EXPECT_TRUE(hasLine(file, "S3101=" + sj("選択1")));
    EXPECT_TRUE(hasLine(file, "eigo1=" + sj("外国語表現の能力")));
    EXPECT_TRUE(hasLine(file, "koku5=" + sj("言語についての知識・理解・技能")));
    EXPECT_TRUE(hasLine(file, "shak5="));
    EXPECT_FALSE(file.contains(sj("情報技術")));
    EXPECT_EQ(file.count("\n"), file.count("\r\n")) << "every line ends in CR LF";
    EXPECT_EQ(file.count("\r"), file.count("\r\n"));
    const ElectiveValues saved = readElectives(ini);
    EXPECT_EQ(saved.categories[0][0][0], QStringLiteral("1"));
    EXPECT_EQ(saved.categories[2][8][11], QStringLiteral("2"));
    EXPECT_EQ(saved.categories[1][4][0], QStringLiteral("1"));
    EXPECT_EQ(Settings::in(run.p.path()).electiveName(3, 9, 12), u("情報基礎"));
    // The keys stand in the order of the save: subject by subject, each group's three grades.
    EXPECT_LT(file.indexOf("\r\nS1101="), file.indexOf("\r\nS2101="));
    EXPECT_LT(file.indexOf("\r\nS3101="), file.indexOf("\r\nS1102="));
}

// A slip: a test name typed too long, then 閉じる and Enter, Enter. The box
// names the name and why; its default answer keeps the settings open with
// what was typed, and nothing is written. Once the name is shortened, 閉じる
// saves.
TEST(EndToEndSettings, EnterTwiceAfterARefusedNameKeepsTheTypedSettings)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    boxes.answerWithEnter(QStringLiteral("Tsetteiw_refused"));
    ASSERT_TRUE(run.startProgram());
    const QByteArray before = run.p.read(QStringLiteral("Tavrino.ini"));

    const PrinterLayer printers(run.p.path());
    std::unique_ptr<Tsetteiw> w
        = Tsetteiw::start(run.p.path(), {QStringLiteral("zentrova")}, boxes, printers.printers());
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->PageControl1->setCurrentIndex(2);
    QLineEdit *third = w->EditTest[2];
    third->setFocus();
    third->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(u("二学期期末テスト"));
    QCoreApplication::sendEvent(third, &commit);

    w->BitBtn1->click();
    ASSERT_TRUE(boxes.waitForPressed(1));
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].text, u("テスト3の名称が長すぎます（全角6文字以内）\r保存しないで終了しますか"));
    EXPECT_EQ(boxes.asked()[0].defaultAnswer, Dialogs::NoByDefault);
    EXPECT_FALSE(boxes.asked()[0].answer);
    EXPECT_FALSE(w->finished());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(third->text(), u("二学期期末テスト"));
    EXPECT_EQ(run.p.read(QStringLiteral("Tavrino.ini")), before);
    run.picture(w.get(), QStringLiteral("Tsetteiw_kept"));

    third->setText(u("二期末"));
    w->BitBtn1->click();
    ASSERT_TRUE(boxes.waitForPressed(2));
    EXPECT_EQ(run.dialogs.messages(), QStringList{u("設定を有効にするためにTavrinoを一旦終了します")});
    EXPECT_TRUE(w->finished());
    EXPECT_TRUE(hasLine(run.p.read(QStringLiteral("Tavrino.ini")), "No03=" + sj("二期末")));
}

// The administrator types numbers past the limits of the settings' boxes, as
// slips happen: each shows what was typed until the box is left by Tab, then
// its nearer bound; the last one is saved by "閉じる" before it is left.
TEST(EndToEndSettings, NumbersTypedOutOfRangeArePulledToTheNearerBoundAndSavedSo)
{
    setupApplication(*qApp);
    TempFolder own;
    ScriptedDialogs script;
    RealBoxes boxes(script);
    const PrinterLayer printers(own.path());
    std::unique_ptr<Tsetteiw> w
        = Tsetteiw::start(own.path(), {Security::read(own.path()).accessWord}, boxes, printers.printers());
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    const struct
    {
        int tab;
        QSpinBox *box;
        const char *typed;
        int shown;
        const char *picture;
    } slips[] = {
        {0, w->SpinEditClass[0], "12", 9, "Tsetteiw_classes"},
        {0, w->Edit52, "90", 60, "Tsetteiw_minutes"},
        {0, w->Edit51, "99", 74, "Tsetteiw_woman"},
        {5, w->SEN[0][1], "45", 30, "Tsetteiw_days"},
        {6, w->SpinEditWeight[0], "-3", 0, "Tsetteiw_weight"},
        {7, w->SpinEditTen[0], "999", 450, "Tsetteiw_ratio"},
        {9, w->SpinEdit10, "60", 52, "Tsetteiw_pitch"},
    };
    for (const auto &slip : slips) {
        SCOPED_TRACE(slip.typed);
        w->PageControl1->setCurrentIndex(slip.tab);
        slip.box->setFocus(Qt::MouseFocusReason);
        slip.box->selectAll();
        QTest::keyClicks(slip.box, QString::fromLatin1(slip.typed));
        QTest::qWait(20);
        EXPECT_EQ(slip.box->text(), QString::fromLatin1(slip.typed)) << "every keystroke stays";
        ProgramRun::picture(w.get(), QString::fromLatin1(slip.picture) + QStringLiteral("_typed"));
        QTest::keyClick(slip.box, Qt::Key_Tab);
        QTest::qWait(20);
        EXPECT_EQ(slip.box->text(), QString::number(slip.shown));
        EXPECT_FALSE(slip.box->hasFocus());
    }
    EXPECT_EQ(w->LTotal[0][0]->text(), QStringLiteral("90 日")) << "May's 30 counts in the term";
    ProgramRun::picture(w.get(), QStringLiteral("Tsetteiw_pitch_left"));

    // 評定間 typed 999 and saved at once, the box never left.
    w->SpinEdit11->setFocus(Qt::MouseFocusReason);
    w->SpinEdit11->selectAll();
    QTest::keyClicks(w->SpinEdit11, QStringLiteral("999"));
    w->BitBtn1->click();
    ASSERT_TRUE(boxes.waitForPressed(1));
    EXPECT_TRUE(w->finished());
    EXPECT_TRUE(script.errors().isEmpty());

    const IniFile ini(settingsPath(own.path()));
    const auto key = [&ini](const char *section, const char *name) {
        return ini.readInteger(QString::fromLatin1(section), QString::fromLatin1(name), -999);
    };
    EXPECT_EQ(key("Basic", "ClassFirst"), 9);
    EXPECT_EQ(key("End", "Time"), 3600);
    EXPECT_EQ(key("Basic", "Woman"), 74);
    EXPECT_EQ(key("Basic", "102g"), 30);
    EXPECT_EQ(key("Hyoutei", "1"), 0);
    EXPECT_EQ(key("Hyoutei", "A10"), 450);
    EXPECT_EQ(key("Insatu", "Gyoukan"), 52);
    EXPECT_EQ(key("Insatu", "Kyoukakan"), 150);
}
