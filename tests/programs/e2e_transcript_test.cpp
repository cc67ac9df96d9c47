/*
 * End-to-end run of the transcript-abstract screen for the homeroom teacher of grade 2 class 3,
 * counting the PDFs written into the folder's print directory. writeMarks fills every grade-2
 * subject file with computed marks before the start. The test opens the screen from the homeroom
 * menu, prints one student, tries a name that is not in the list, prints the whole class after a
 * yes, and finally prints a blank template on B4.
 */
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "homeroom/shohon.h"
#include "platform/inifile.h"
#include "platform/ui/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace tvr;
using namespace tvr::test;

namespace {

// Marks of grade 2 in every subject: period 1 mark A and viewpoints A..C for
// every student, and 英語's elective 1 for the boys.
void writeMarks(const TempFolder &p)
{
    // Subjects 1 to 9 map to files tvr21.dat to tvr29.dat.
    for (int s = 1; s <= 9; ++s) {
        const QString rel = QStringLiteral("data/second/tvr2%1.dat").arg(s);
        QByteArray bytes = p.read(rel);
        // The file must hold exactly one record per slot of the grade, or the slicing below would
        // be off.
        ASSERT_EQ(bytes.size(), SlotsPerGrade * TKyoukaRec::Size);
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            TKyoukaRec rec(Record(bytes.mid(qsizetype(slot) * TKyoukaRec::Size, TKyoukaRec::Size)));
            // Mark A runs from 1 to 10. For example, slot 0 of subject 1 gets 1 + 1 % 10 = 2.
            rec.setMarkA(1, qint16(1 + (slot + s) % 10));
            for (int v = 1; v <= 3; ++v)
                rec.setViewpoint(1, v, qint16(11 * (1 + (slot + v) % 3)));
            // Only subject 5 and places below 25 get the period-5 marks.
            if (s == 5 && placeOfSlot(slot) < 25) {
                rec.setMarkA(5, 4);
                rec.setViewpoint(5, 1, 22);
            }
            // The edited record replaces its own bytes in place, so the other slots stay as read.
            bytes.replace(qsizetype(slot) * TKyoukaRec::Size, TKyoukaRec::Size, rec.raw().bytes());
        }
        QFile::remove(p.file(rel)); // the installation's file is shared: write a file of this folder's own
        p.write(rel, bytes);
    }
}

int pdfCount(const ProgramRun &run)
{
    // Counts only plain files ending in .pdf directly in the print folder.
    return int(QDir(run.p.file(QStringLiteral("print"))).entryList({QStringLiteral("*.pdf")}, QDir::Files).size());
}

} // namespace

TEST(EndToEndTranscript, AHomeroomTeacherPrintsTheAbstractsOfTheClass)
{
    setupApplication(*qApp);
    ProgramRun run;
    installDataFiles(run.p);
    QFile::remove(run.p.file(QStringLiteral("data/second/tvr2.dat")));
    writeFullGrade(run.p, 2);
    writeMarks(run.p);
    IniFile(settingsPath(run.p.path()))
        .writeString(QStringLiteral("Sentakusyurui"), QStringLiteral("S2501"), QStringLiteral("1"));
    makeTeacher(run, 1, "佐藤", "21", [](TSenseiRec &r) {
        r.setClassFlag(2, 3, true);
        r.setHomeroomGrade(2);
        r.setHomeroomClass(3);
    });
    ASSERT_TRUE(run.startProgram());

    Tmain &main = run.main();
    run.tryLogin(1, QStringLiteral("pw"), 2);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    QWidget *menu = run.openFrom(&main, main.BitBtn12, screen::Ttmenuw, QStringLiteral("Ttmenuw_grade2"));
    ASSERT_TRUE(menu);
    auto *w = dynamic_cast<Tshohonw *>(run.openFrom(menu, run.button(menu, "BitBtn6"), screen::Tshohonw));
    ASSERT_TRUE(w);
    ASSERT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    // The name list must hold 40 entries. The two labels must show grade 2 and class 3.
    ASSERT_EQ(w->CBn->count(), 40);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("3"));

    // One student on the PDF printer, with the electives of group 1 and the data of the page.
    w->ComboBox1->setCurrentIndex(w->ComboBox1->count() - 1);
    // Picks the sixth name. Clicking CBS[0] must check the first item of CLB[4], and SES[0] is
    // then set to 19.
    w->CBn->setCurrentIndex(5);
    w->CBS[0]->click();
    EXPECT_EQ(w->CLB[4]->item(0)->checkState(), Qt::Checked);
    w->SES[0]->setValue(19);
    run.picture(w, QStringLiteral("Tshohonw_one"));
    w->BitBtn2->click();
    ASSERT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    // Exactly one PDF is written for the one student.
    ASSERT_EQ(pdfCount(run), 1);
    EXPECT_EQ(w->SG1()[4][6], QByteArray("4"));
    const QString copy = outputFolder() + QStringLiteral("/transcript-abstract.pdf");
    // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(
        run.p.file(QStringLiteral("print/") + QDir(run.p.file(QStringLiteral("print"))).entryList(QDir::Files)[0]),
        copy));

    // A slip: a name typed into the list that is nobody's.
    w->CBn->setEditText(QStringLiteral("3組 誰か"));
    w->BitBtn2->click();
    // The refused name writes no PDF and ends with the list message.
    EXPECT_EQ(pdfCount(run), 1);
    ASSERT_FALSE(run.dialogs.messages().isEmpty());
    EXPECT_TRUE(run.dialogs.messages().last().startsWith(QStringLiteral("生徒名がリストにありません")));

    // The whole class after the question, then the blank template on B4.
    w->RBAll->click();
    // The yes is queued before the press, so the question the whole-class print asks is answered.
    // 40 more PDFs bring the count from 1 to 41, one for each entry of the list.
    run.dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(pdfCount(run), 41);
    w->RBhina->click();
    run.picture(w, QStringLiteral("Tshohonw_template"));
    w->RBB4->click();
    w->BitBtn2->click();
    // The template adds exactly one PDF, and the screen is enabled again afterwards.
    EXPECT_EQ(pdfCount(run), 42);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();

    // Leaves the screen, then the menu, then ends the run from the main menu.
    run.leaveBy(w, "BitBtn4", menu);
    run.leaveBy(menu, "BitBtn4", &main);
    main.BitBtn3->click();
    EXPECT_TRUE(run.startup->ended());
}
