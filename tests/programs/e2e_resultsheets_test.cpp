#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "reports/gkohyou.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace tvr;
using namespace tvr::test;

namespace {

// Test 1 of the full grade in all nine subjects, a few students absent.
void writeTestOne(const ProgramRun &run)
{
    for (int s = 1; s <= 9; ++s) {
        RecordFile file(subjectPath(run.p.path(), 1, s), TKyoukaRec::Size, RecordFile::ReadWrite);
        for (const GradeStudent &student : fullGradeStudents()) {
            if (student.slot % 89 == s)
                continue;
            file.update(student.slot, [&](Record &raw) {
                TKyoukaRec rec(raw);
                rec.setTotal(1, TKyoukaRec::Combined, qint16((student.slot * 7 + s * 13) % 101));
                raw = rec.raw();
            });
        }
    }
}

} // namespace

TEST(EndToEndResultSheets, TheAdministratorPrintsResultSheetsOfAClassAndOfOneStudent)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_TRUE(run.startProgram());
    writeFullGrade(run.p, 1);
    writeTestOne(run);
    // 1組 3番 bears the name of 1組 1番.
    const GradeStudent first = fullGradeStudents()[0];
    RecordFile(rosterPath(run.p.path(), 1), TMeiboRec::Size, RecordFile::ReadWrite).update(2, [&](Record &raw) {
        TMeiboRec rec(raw);
        rec.setFamilyName(first.family);
        rec.setGivenName(first.given);
        raw = rec.raw();
    });
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    RecordingDevice device;
    main.context().printers->setRecordingDevice(&device);

    QWidget *year = run.openFrom(&main, main.BitBtn6, screen::Tgsyoriw);
    ASSERT_TRUE(year);
    checkAndFire(year->findChild<QRadioButton *>(QStringLiteral("RB1")), true);
    for (int n = 10; n <= 18; ++n)
        year->findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(n))->setChecked(true);
    run.button(year, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理が終了しました"));

    run.button(year, "BitBtn3")->click();
    auto *sheets = run.windows().find<Tgkohyouw>(screen::Tgkohyouw);
    ASSERT_TRUE(sheets && sheets->isVisible());
    EXPECT_FALSE(year->isEnabled());
    EXPECT_EQ(sheets->windowTitle(), QStringLiteral("テスト１ 個人成績票印刷"));
    EXPECT_EQ(sheets->CBn->count(), 360);
    run.picture(sheets, screen::Tgkohyouw.name());

    // Class 3 seven a page with ranks and deviation values: 20 boys and 20
    // girls fill three pages each.
    sheets->classBoxes[2]->setChecked(true);
    sheets->CheckBox20->setChecked(true);
    sheets->CheckBox21->setChecked(true);
    run.button(sheets, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理が終了しました"));
    EXPECT_EQ(device.jobs(), 6);

    // One student from the list, one a page with the graph of the scores.
    checkAndFire(sheets->RadioButton1, true);
    checkAndFire(sheets->RBGS, true);
    run.picture(sheets, QStringLiteral("Tgkohyouw_one_student"));
    const GradeStudent girl = fullGradeStudents()[20]; // 山﨑 花子 of class 1
    sheets->CBn->setCurrentIndex(20);
    EXPECT_EQ(sjis::tryEncode(sheets->CBn->currentText()).value_or(QByteArray()).mid(4).size(),
              (girl.family + girl.given).size());
    run.button(sheets, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理が終了しました"));
    EXPECT_EQ(device.jobs(), 7);

    // A slip: a typed name that is nobody's prints nothing and says so.
    sheets->CBn->setEditText(QStringLiteral("2組 山田太郎"));
    run.button(sheets, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(),
              QStringLiteral("指定した生徒は名簿にありません\r一覧から生徒を選択して下さい"));
    EXPECT_EQ(device.jobs(), 7);
    // The same girl typed by hand prints her page.
    sheets->CBn->setEditText(QStringLiteral("1組 ") + sjis::decode(girl.family + girl.given));
    run.button(sheets, "BitBtn1")->click();
    EXPECT_EQ(device.jobs(), 8);

    // The two boys of one name: typed as the list writes it, the name prints
    // no one (the mouse on 印刷実行 ends the typing); a pick from the list
    // prints exactly the one picked.
    const QString namesake = QStringLiteral("1組 ") + sjis::decode(first.family + first.given);
    ASSERT_EQ(sheets->CBn->itemText(0), namesake);
    ASSERT_EQ(sheets->CBn->itemText(2), namesake);
    QLineEdit *edit = sheets->CBn->lineEdit();
    sheets->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheets));
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(namesake);
    QCoreApplication::sendEvent(edit, &commit);
    run.picture(sheets, QStringLiteral("Tgkohyouw_namesake_typed"));
    run.dialogs.clearShown();
    QTest::mouseClick(run.button(sheets, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(run.dialogs.messages(),
              QStringList{QStringLiteral("同じ氏名の生徒が複数います\r一覧から生徒を選択して下さい")});
    EXPECT_EQ(device.jobs(), 8);
    // Leaving the box moved it to the first entry of that text by itself.
    EXPECT_EQ(sheets->CBn->currentIndex(), 0);

    sheets->CBn->showPopup();
    QAbstractItemView *list = sheets->CBn->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    list->scrollTo(list->model()->index(0, 0));
    const QRect third = list->visualRect(list->model()->index(2, 0));
    // The list ignores a release that comes as quickly as a double-click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(list->viewport(), third.center());
    QTest::qWait(20);
    EXPECT_TRUE(onScreen(list->window()).save(outputFolder() + QStringLiteral("/e2e_Tgkohyouw_namesake_list.png")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    run.settle();
    ASSERT_EQ(sheets->CBn->currentIndex(), 2);
    run.dialogs.clearShown();
    const size_t before = device.calls().size();
    QTest::mouseClick(run.button(sheets, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("処理が終了しました")});
    QStringList names;
    for (size_t k = before; k < device.calls().size(); ++k) {
        const DrawCall &t = device.calls()[k];
        if (t.kind == DrawCall::Text && t.text.startsWith(QStringLiteral("1組 "))
            && t.text.contains(QStringLiteral("番 ")))
            names << t.text.left(6);
    }
    EXPECT_EQ(names, QStringList{QStringLiteral("1組 3番 ")});
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();

    run.button(sheets, "BitBtn2")->click();
    run.settle();
    EXPECT_FALSE(run.windows().find(screen::Tgkohyouw));
    EXPECT_TRUE(year->isEnabled());
    run.leaveBy(year, "BitBtn4", &main);
    EXPECT_TRUE(main.idleOn());
    main.context().printers->setRecordingDevice(nullptr);
}
