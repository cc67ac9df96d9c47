#pragma once

#include "core/appcontext.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/screennames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/registry.h"
#include "roster/screens.h"
#include "tests/roster/fixture.h"
#include "tests/support/loginsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace tvr::test {

// A program folder with the roster screens registered and a plain window
// standing in for the opener (main menu or homeroom menu), whose return hook
// counts the wakeups.
struct RosterScreens
{
    TempFolder folder;
    ScriptedDialogs dialogs;
    WindowRegistry windows;
    AppContext context;
    QWidget menu;
    int wakeups = 0;

    RosterScreens()
    {
        for (const char *sub : {"data/first", "data/second", "data/third", "data/teacher", "data/class"})
            QDir().mkpath(folder.file(QString::fromLatin1(sub)));
        context.programFolder = folder.path();
        context.dataFolder = folder.path();
        context.dialogs = &dialogs;
        context.windows = &windows;
        context.schoolName = QStringLiteral("○○市立△△中学校");
        context.wakeup = [this] { ++wakeups; };
        registerRosterScreens(windows, context);
        windows.adopt(screen::Tmain, &menu);
        windows.setOpenerHooks(&menu, {}, context.wakeup);
        menu.show();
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
        writeSessionFile(folder.path(), lines);
    }

    void writeIni(const char *utf8) { folder.write(QStringLiteral("Tavrino.ini"), sj(utf8)); }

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
