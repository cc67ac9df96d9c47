/*
 * Tests the grade management grid: its headings, the rows built from a roster image, the
 * double-click and edit rules, validation, and saving the grid back. Each row starts with its
 * grade and class, so one list can mix grades and save writes every roster the rows name. Save
 * changes only the fields the grid shows and keeps the bytes of cells that were not changed. A bad
 * cell, a missing roster or a failed write leaves every file as it was. A save stopped between
 * renames is settled by finishLeftSaves so that a later complete save stands.
 */
#include "roster/lib/management.h"

#include "core/lib/filecheck.h"
#include "platform/atomicwrite.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "tests/roster/fixture.h"
#include "tests/support/children.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace tvr;
using tvr::test::sj;
namespace m = tvr::manage;

TEST(Management, HeadingsAndRowsPerClassCount)
{
    const QStringList h = m::headings();
    ASSERT_EQ(h.size(), m::ColumnCount);
    // Column 9 shows enrolment, 国1 to 技2 fill columns 10–27, and the elective headings run from
    // 国S1 at 28 to 技S12 at 135.
    EXPECT_EQ(h[9], QStringLiteral("在"));
    EXPECT_EQ(h[10], QStringLiteral("国1"));
    EXPECT_EQ(h[27], QStringLiteral("技2"));
    EXPECT_EQ(h[28], QStringLiteral("国S1"));
    EXPECT_EQ(h[135], QStringLiteral("技S12"));
    EXPECT_EQ(h[m::electiveColumn(3, 5)], QStringLiteral("数S5"));

    const RosterImage roster = RosterImage::created(1);
    // The third argument is the number of classes shown; each class gives 50 rows whatever the
    // per-class number, so 0, 3 and 9 classes give 0, 150 and 450 rows.
    EXPECT_EQ(m::gradeRows(roster, 1, 0, 31).size(), 0);
    EXPECT_EQ(m::gradeRows(roster, 1, 9, 31).size(), 450);
    EXPECT_EQ(m::gradeRows(roster, 1, 3, 31).size(), 150);
}

TEST(Management, RowsShowTheRecordAndWoman41NumbersGoBackToTheirSlots)
{
    test::TempFolder folder;
    test::makeRoster(folder, 2, [](int slot, TMeiboRec &rec) {
        if (slot == 75) { // class 2, first girl
            test::enrol(rec, "山田", "花子", "やまだ", "はなこ", 7);
            rec.setElective(3, 5, true);
            rec.setEvalCol(8, 2, false);
        }
    });
    // The last argument is the number shown for the first girl: place 25 of a class shows 41 and
    // place 49 shows 41 + 24 = 65, while places 0–24 show 1–25.
    auto rows = m::gradeRows(RosterImage::load(rosterPath(folder.path(), 2)), 2, 2, 41);
    ASSERT_EQ(rows.size(), 100);
    const QStringList &girl = rows[75];
    // The first ten cells are grade, class, shown number, mixed number, the four names, sex and
    // enrolment.
    EXPECT_EQ(girl.mid(0, 10),
              (QStringList{QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("41"), QStringLiteral("7"),
                           QStringLiteral("山田"), QStringLiteral("花子"), QStringLiteral("やまだ"),
                           QStringLiteral("はなこ"), QStringLiteral("女"), QStringLiteral("在")}));
    EXPECT_EQ(girl[m::electiveColumn(3, 5)], QStringLiteral("○"));
    EXPECT_EQ(girl[m::evalColumn(8, 2)], QStringLiteral("×"));
    // Template evaluation marks read as set (○), so only the cleared one shows ×.
    EXPECT_EQ(girl[m::evalColumn(8, 1)], QStringLiteral("○"));
    EXPECT_EQ(rows[99][m::Number], QStringLiteral("65"));
    EXPECT_EQ(rows[24][m::Number], QStringLiteral("25"));
    EXPECT_EQ(rows[3][m::Enrolled], QStringLiteral("無"));

    rows[99][m::Family] = QStringLiteral("最後");
    rows[99][m::Enrolled] = QStringLiteral("在");
    // Save maps each row back to its slot through the same numbering, so it is given the same 41
    // that built the rows.
    m::save(folder.path(), rows, 41);
    const RosterImage after = RosterImage::load(rosterPath(folder.path(), 2));
    EXPECT_EQ(after.record(99).familyName(), sj("最後")); // shown 65 → slot 99
    EXPECT_EQ(after.record(75).familyName(), sj("山田"));
}

TEST(Management, DoubleClickRules)
{
    QStringList row = m::gradeRows(RosterImage::created(1), 1, 1, 31)[0];
    ASSERT_EQ(row[m::Enrolled], QStringLiteral("無"));
    const int mark = m::evalColumn(1, 1);
    // toggle returns whether the cell changed; marks of a row shown as 無 stay fixed, as do names
    // and sex.
    EXPECT_FALSE(m::toggle(row, mark)); // a mark of a "無" row does not change
    EXPECT_EQ(row[mark], QStringLiteral("○"));
    EXPECT_FALSE(m::toggle(row, m::Family));
    EXPECT_FALSE(m::toggle(row, m::Sex));
    EXPECT_TRUE(m::toggle(row, m::Enrolled)); // "無" → "在", marks unchanged
    EXPECT_EQ(row[m::Enrolled], QStringLiteral("在"));
    EXPECT_EQ(row[mark], QStringLiteral("○"));
    EXPECT_TRUE(m::toggle(row, mark));
    EXPECT_EQ(row[mark], QStringLiteral("×"));
    // Column 135 is the last elective column and still toggles; 136 lies past it and is refused.
    EXPECT_TRUE(m::toggle(row, 135));
    EXPECT_EQ(row[135], QStringLiteral("○"));
    EXPECT_TRUE(m::toggle(row, m::Enrolled)); // back to "無": marks stay as set
    EXPECT_EQ(row[mark], QStringLiteral("×"));
    EXPECT_FALSE(m::toggle(row, 136));

    // Only the mixed number and the four name columns, 3 to 7, are edited as text.
    for (int c = 0; c < m::ColumnCount; ++c)
        EXPECT_EQ(m::editable(c), c >= 3 && c <= 7) << c;
}

TEST(Management, SaveWritesOnlyTheGridFields)
{
    test::TempFolder folder;
    const auto edit = [](int slot, TMeiboRec &rec) {
        // Every slot, enrolled or not, gets the same non-grid changes, and grade 3 is built the
        // same way but never saved, so its records serve as the expected bytes.
        if (slot % 7 == 0)
            test::enrol(rec, "山田", "太郎", "やまだ", "たろう", slot % 50);
        rec.setRealFamilyName(sj("本名"));
        rec.setRealGivenKana(sj("ほんみょう"));
        rec.setClassChange(1 + slot % 6, true);
        rec.raw().setByte(216 + 5, slot % 3 == 0 ? 0 : 'f'); // fresh zero bytes stay zero
    };
    test::makeRoster(folder, 1, edit);
    test::makeRoster(folder, 3, edit);
    const QByteArray before1 = folder.read(QStringLiteral("data/first/tvr1.dat"));
    const QByteArray before3 = folder.read(QStringLiteral("data/third/tvr3.dat"));

    auto rows = m::gradeRows(RosterImage::load(rosterPath(folder.path(), 1)), 1, 3, 31);
    // Saving unchanged rows writes the same bytes.
    m::save(folder.path(), rows, 31);
    EXPECT_EQ(folder.read(QStringLiteral("data/first/tvr1.dat")), before1);

    rows[0][m::Mixed] = QStringLiteral("12");
    rows[0][m::Family] = QStringLiteral("あいうえおかきくけこさ");               // 22 bytes: cut to 20
    rows[0][m::FamilyKana] = QStringLiteral("あいうえおかきくけこさしすせそた"); // 32 → 30
    rows[0][m::Given].clear();                                                   // an emptied name stays empty
    rows[1][m::Enrolled] = QStringLiteral("在");
    rows[1][m::electiveColumn(9, 12)] = QStringLiteral("○");
    rows[1][m::evalColumn(2, 1)] = QStringLiteral("×");
    m::save(folder.path(), rows, 31);

    const RosterImage after = RosterImage::load(rosterPath(folder.path(), 1));
    const RosterImage original(RosterImage::load(rosterPath(folder.path(), 3)));
    const TMeiboRec r0 = after.record(0);
    EXPECT_EQ(r0.mixedNo(), 12);
    EXPECT_EQ(r0.familyName(), sj("あいうえおかきくけこ"));
    EXPECT_EQ(r0.familyKana(), sj("あいうえおかきくけこさしすせそ"));
    EXPECT_TRUE(r0.givenName().isEmpty());
    EXPECT_TRUE(after.record(1).enrolled());
    EXPECT_TRUE(after.record(1).elective(9, 12));
    EXPECT_FALSE(after.record(1).evalCol(2, 1));
    // Each field the grid does not show must equal grade 3's unsaved copy of the same record.
    for (int slot = 0; slot < SlotsPerGrade; ++slot) {
        const Record a = after.record(slot).raw();
        const Record b = original.record(slot).raw();          // grade 3 holds the same edits
        EXPECT_EQ(a.slice(46, 42), b.slice(46, 42)) << slot;   // real names
        EXPECT_EQ(a.slice(154, 62), b.slice(154, 62)) << slot; // real readings
        EXPECT_EQ(a.slice(216, 6), b.slice(216, 6)) << slot;   // classChange, zero bytes too
        EXPECT_EQ(a.slice(88, 3), b.slice(88, 3)) << slot;     // sex
    }
    // Slots after the shown classes and the other grades' files are untouched.
    EXPECT_EQ(after.bytes().mid(150 * 348), before1.mid(150 * 348));
    // Only grade 1's rows were saved, so grade 3's file is byte-identical.
    EXPECT_EQ(folder.read(QStringLiteral("data/third/tvr3.dat")), before3);
}

TEST(Management, ANameNobodyChangedKeepsItsBytes)
{
    // 﨑 as ED 95 (NEC-selected) reads the same as FA B1; a visit must not
    // turn one code into the other.
    const QByteArray nec = sj("山") + QByteArray("\xED\x95");
    test::TempFolder folder;
    test::makeRoster(folder, 1, [&](int slot, TMeiboRec &rec) {
        if (slot == 0) {
            test::enrol(rec, "山", "花子", "やまざき", "はなこ", 1);
            rec.setFamilyName(nec);
        }
    });
    const QByteArray before = folder.read(QStringLiteral("data/first/tvr1.dat"));
    // Both codes read as the same character, so the file can stay identical only if a cell whose
    // text was not changed keeps its stored bytes.
    const auto rows = m::gradeRows(RosterImage::load(rosterPath(folder.path(), 1)), 1, 3, 31);
    m::save(folder.path(), rows, 31);
    EXPECT_EQ(RosterImage::load(rosterPath(folder.path(), 1)).record(0).familyName(), nec);
    EXPECT_EQ(folder.read(QStringLiteral("data/first/tvr1.dat")), before);
}

TEST(Management, ABadCellIsNamedAndNothingIsWritten)
{
    test::TempFolder folder;
    test::makeRoster(folder, 1);
    test::makeRoster(folder, 2);
    const QByteArray before1 = folder.read(QStringLiteral("data/first/tvr1.dat"));
    const QByteArray before2 = folder.read(QStringLiteral("data/second/tvr2.dat"));
    // Rows 0–49 are grade 1 class 1 and rows 50–149 are grade 2 classes 1 and 2, so row 75 is
    // grade 2 class 1 place 25 (shown 31) and row 120 is class 2 place 20 (shown 21).
    auto rows = m::gradeRows(RosterImage::load(rosterPath(folder.path(), 1)), 1, 1, 31);
    rows += m::gradeRows(RosterImage::load(rosterPath(folder.path(), 2)), 2, 2, 31);
    // A real change in grade 1 gives save something to write, so each bad cell must stop the save
    // before any file is touched.
    rows[0][m::Family] = QStringLiteral("変更");

    struct Case
    {
        int row, column;
        QString text;
        const char *message;
    };
    const Case cases[] = {
        {75, m::Mixed, QStringLiteral("51"), "2年1組31番の混合番号「51」"},
        {75, m::Mixed, QString(), "2年1組31番の混合番号「」"},
        {75, m::Mixed, QStringLiteral("１"), "混合番号は0～50の半角数字"},
        {75, m::Mixed, QStringLiteral("-1"), "混合番号"},
        {120, m::GivenKana, QString::fromUtf8("😀"), "2年2組21番のふりがな名に使用できない文字"},
    };
    for (const Case &c : cases) {
        auto bad = rows;
        bad[c.row][c.column] = c.text;
        // check reports the bad cell's row and column with a message naming grade, class and shown
        // number; save throws on the same rows.
        const auto problem = m::check(bad, 31);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->row, c.row);
        EXPECT_EQ(problem->column, c.column);
        EXPECT_TRUE(problem->message.contains(QString::fromUtf8(c.message))) << problem->message.toStdString();
        EXPECT_THROW(m::save(folder.path(), bad, 31), Error);
        EXPECT_EQ(folder.read(QStringLiteral("data/first/tvr1.dat")), before1);
        EXPECT_EQ(folder.read(QStringLiteral("data/second/tvr2.dat")), before2);
    }
    // 50 is the top of the accepted range for the mixed number.
    rows[75][m::Mixed] = QStringLiteral("50");
    EXPECT_FALSE(m::check(rows, 31).has_value());
}

TEST(Management, AMissingRosterStopsTheSaveBeforeAnyWrite)
{
    test::TempFolder folder;
    test::makeRoster(folder, 1);
    const QByteArray before1 = folder.read(QStringLiteral("data/first/tvr1.dat"));
    // Grade 2's rows come from a created image, but no grade 2 file exists in the folder; the save
    // throws and grade 1's file, whose rows come first, is unchanged.
    auto rows = m::gradeRows(RosterImage::created(1), 1, 1, 31);
    rows += m::gradeRows(RosterImage::created(2), 2, 1, 31);
    rows[0][m::Family] = QStringLiteral("変更");
    EXPECT_THROW(m::save(folder.path(), rows, 31), Error);
    EXPECT_EQ(folder.read(QStringLiteral("data/first/tvr1.dat")), before1);
}

TEST(Management, ARosterThatCannotBeWrittenLeavesEveryGradeAsItWas)
{
    test::TempFolder folder;
    test::makeRoster(folder, 1);
    test::makeRoster(folder, 2);
    const QByteArray before1 = folder.read(QStringLiteral("data/first/tvr1.dat"));
    const QByteArray before2 = folder.read(QStringLiteral("data/second/tvr2.dat"));
    auto rows = m::gradeRows(RosterImage::load(rosterPath(folder.path(), 1)), 1, 1, 31);
    rows += m::gradeRows(RosterImage::load(rosterPath(folder.path(), 2)), 2, 1, 31);
    rows[0][m::Family] = QStringLiteral("変更");
    rows.back()[m::Family] = QStringLiteral("変更");
    // The second grade's roster meets a full disk.
    {
        WriterHooks hooks;
        // The hook fails only the write of tvr2.dat; grade 1's roster, whose rows come first, must
        // still hold its old bytes too.
        hooks.setFailureHook([](const QString &path) { return !path.endsWith(QStringLiteral("tvr2.dat")); });
        EXPECT_THROW(m::save(folder.path(), rows, 31), Error);
    }
    EXPECT_EQ(folder.read(QStringLiteral("data/first/tvr1.dat")), before1);
    EXPECT_EQ(folder.read(QStringLiteral("data/second/tvr2.dat")), before2);
}

TEST(Management, ASaveAfterOneThatStoppedHalfWayStaysAtTheNextStart)
{
    // A PC switched off during its save of the three grades (before any
    // rename, and after the first), then another PC's save of the same
    // rosters, then a start: the later save is what every roster holds.
    for (const int stoppedAfter : {0, 1}) {
        test::TempFolder folder;
        for (int g = 1; g <= 3; ++g)
            test::makeRoster(folder, g);
        // Each call reloads the rosters, so the second set of rows is built from whatever the
        // stopped save left on disk.
        const auto rowsNamed = [&](const char *name) {
            QList<QStringList> rows;
            for (int g = 1; g <= 3; ++g) {
                auto grade = m::gradeRows(RosterImage::load(rosterPath(folder.path(), g)), g, 1, 31);
                grade[0][m::Family] = QString::fromUtf8(name);
                rows += grade;
            }
            return rows;
        };
        const QList<QStringList> stopped = rowsNamed("停止");
        // The save is cut off after stoppedAfter renames, 0 meaning before any, and the assertion
        // checks that the stop happened.
        ASSERT_TRUE(test::stoppedAfterRenames(stoppedAfter, [&] { m::save(folder.path(), stopped, 31); }));
        m::save(folder.path(), rowsNamed("後の保存"), 31);
        // finishLeftSaves must settle the stopped save without overriding the later one, and no
        // *.jnl file may stay behind.
        EXPECT_TRUE(finishLeftSaves(folder.path(), folder.path()).clean());
        for (int g = 1; g <= 3; ++g)
            EXPECT_EQ(RosterImage::load(rosterPath(folder.path(), g)).record(0).familyName(), sj("後の保存"))
                << "grade " << g << ", stopped after " << stoppedAfter;
        EXPECT_TRUE(QDir(folder.file(QStringLiteral("data"))).entryList({QStringLiteral("*.jnl")}).isEmpty());
    }
}
