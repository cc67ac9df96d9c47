/*
 * The constructor registers the attendance screens and seeds the host's folder. For each grade
 * 1..GradeCount it writes a roster from seimake, a zero-filled summary file and one zero-filled
 * monthly file per month. It then makes the export folder and sets a teacher session with no
 * rights. Helpers read or replace single records by slot through RecordFile, so tests can change
 * the files before opening a screen and inspect them afterwards. settle, type and key drive the UI
 * and then drain the pending events.
 */
#pragma once

// A program folder for the attendance screens: a grade's roster and
// attendance files, a session file, the settings, and the screens registered
// on the screen-test host.

#include "attendance/lib/attendancefiles.h"
#include "attendance/screens.h"
#include "core/lib/filecheck.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "platform/ui/grid.h"
#include "tests/support/loginsession.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tvr::test {

struct AttendanceScreens : ::testing::Test, ScreenHost
{
    AttendanceScreens()
    {
        registerAttendanceScreens(windows, context);
        for (int g = 1; g <= GradeCount; ++g) {
            dir.write(rel(rosterPath(QString(), g)), seimake(g));
            // SlotsPerGrade records of all-zero bytes, so every slot starts as a blank record of
            // the right size.
            dir.write(rel(summaryPath(QString(), g)), QByteArray(SlotsPerGrade * TSyukketuRec::Size, '\0'));
            for (int m = 1; m <= MonthCount; ++m)
                dir.write(rel(monthlyPath(QString(), g, m)), QByteArray(SlotsPerGrade * TSyussekiRec::Size, '\0'));
        }
        QDir().mkpath(dir.file(QStringLiteral("data/exp")));
        setSession("teacher", {false, false, false}, 0, 0);
    }

    // Paths built from an empty root may begin with '/'. This drops one so dir.write and dir.read
    // treat them as relative, e.g. "/data/a.dat" becomes "data/a.dat".
    static QString rel(const QString &path) { return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path; }

    // Session lines 31..36: role, grade-administrator flags, homeroom grade and class.
    void setSession(const char *role, std::array<bool, 3> gradeAdmin, int homeroomGrade, int homeroomClass)
    {
        QList<QByteArray> lines = sessionLines(role, gradeAdmin, homeroomGrade, homeroomClass);
        // Pads with "0" lines up to session::LoginLineCount; a list that is already that long is
        // left as it is.
        while (lines.size() < session::LoginLineCount)
            lines << "0";
        writeSessionFile(dir.path(), lines);
    }

    void setting(const QString &section, const QString &key, const QString &value)
    {
        IniFile(settingsPath(dir.path())).writeString(section, key, value);
    }

    // Changes roster record `slot` of a grade.
    void editStudent(int grade, int slot, const std::function<void(TMeiboRec &)> &change)
    {
        RecordFile file(rosterPath(dir.path(), grade), TMeiboRec::Size, RecordFile::ReadWrite);
        // update hands the stored record to the lambda and writes back whatever raw holds
        // afterwards. The change only lands because rec.raw() is copied into raw.
        file.update(slot, [&](Record &raw) {
            TMeiboRec rec(raw);
            change(rec);
            raw = rec.raw();
        });
    }
    void enrol(int grade, int slot, const char *family, const char *given, int mixedNo = 0)
    {
        editStudent(grade, slot, [&](TMeiboRec &r) {
            r.setEnrolled(true);
            r.setFamilyName(sjis::bytes(family));
            r.setGivenName(sjis::bytes(given));
            r.setMixedNo(mixedNo);
        });
    }

    TSyussekiRec monthly(int grade, int month, int slot) const
    {
        RecordFile file(monthlyPath(dir.path(), grade, month), TSyussekiRec::Size);
        return TSyussekiRec(file.read(slot));
    }
    void setMonthly(int grade, int month, int slot, const TSyussekiRec &rec)
    {
        RecordFile file(monthlyPath(dir.path(), grade, month), TSyussekiRec::Size, RecordFile::ReadWrite);
        // Replaces the whole record at the slot. The setters open the file read-write; the getters
        // open it read-only.
        file.write(slot, rec.raw());
    }
    TSyukketuRec summary(int grade, int slot) const
    {
        RecordFile file(summaryPath(dir.path(), grade), TSyukketuRec::Size);
        return TSyukketuRec(file.read(slot));
    }
    void setSummary(int grade, int slot, const TSyukketuRec &rec)
    {
        RecordFile file(summaryPath(dir.path(), grade), TSyukketuRec::Size, RecordFile::ReadWrite);
        file.write(slot, rec.raw());
    }

    // Every attendance file of a grade, to compare before and after.
    QList<QByteArray> attendanceBytes(int grade) const
    {
        QList<QByteArray> out;
        for (int m = 1; m <= MonthCount; ++m)
            out << dir.read(rel(monthlyPath(QString(), grade, m)));
        // The summary comes last, after months 1..MonthCount.
        out << dir.read(rel(summaryPath(QString(), grade)));
        return out;
    }

    static void settle()
    {
        QApplication::processEvents();
        // Delivers pending DeferredDelete events, which processEvents alone may leave queued. The
        // second processEvents handles whatever those deletions queue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Keys go where a teacher's keys go: into the open cell editor, else the grid.
    static void type(Grid *grid, const QString &text)
    {
        for (QChar ch : text) {
            // The target is chosen again for each character because a keystroke can open or close
            // the cell editor. Characters outside ASCII are sent as a zero char.
            QWidget *target = grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid);
            QTest::keyClick(target, char(ch.unicode() < 0x80 ? ch.toLatin1() : 0), Qt::NoModifier);
        }
        settle();
    }
    static void key(Grid *grid, Qt::Key k)
    {
        QTest::keyClick(grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid), k);
        settle();
    }
};

} // namespace tvr::test
