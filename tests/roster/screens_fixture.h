#pragma once

#include "core/lib/records.h"
#include "core/lib/session.h"
#include "roster/screens.h"
#include "tests/roster/fixture.h"
#include "tests/support/loginsession.h"
#include "tests/support/screenhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace tvr::test {

// A program folder with the roster screens registered on the screen-test
// host, whose menu stands in for the opener (main menu or homeroom menu).
struct RosterScreens : ScreenHost
{
    RosterScreens()
    {
        for (const char *sub : {"data/first", "data/second", "data/third", "data/teacher", "data/class"})
            QDir().mkpath(dir.file(QString::fromLatin1(sub)));
        context.schoolName = QStringLiteral("○○市立△△中学校");
        registerRosterScreens(windows, context);
    }

    // The session of a teacher: role, grade-administrator flags, homeroom,
    // subject code and teacher number.
    void writeSession(const QByteArray &role, std::array<bool, 3> gradeAdmin, int homeroomGrade = 0,
                      int homeroomClass = 0, const QByteArray &subjectCode = "11", int teacherNo = 2)
    {
        QList<QByteArray> lines = sessionLines(role, gradeAdmin, homeroomGrade, homeroomClass);
        lines[0] = "tvr1";
        lines[3] = subjectCode;
        lines.append(QByteArray::number(teacherNo));
        writeSessionFile(dir.path(), lines);
    }

    void writeIni(const char *utf8) { dir.write(QStringLiteral("Tavrino.ini"), sj(utf8)); }

    template <typename T> T *open(ScreenId name, EntryId entry)
    {
        return qobject_cast<T *>(windows.openNamed(name, &menu, entry));
    }

    // Runs the deferred deletes of closed screens.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

template <typename T> T *control(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

} // namespace tvr::test
