#pragma once

// The start of the main program in a test: a program folder with the data
// files in place, scripted dialogs, a test clock, the core screens and stand-in
// screens for the classes of later subsystems, so the main menu's buttons can
// be pressed and what they open observed.

#include "core/appcontext.h"
#include "core/lib/filecheck.h"
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "core/mainmemu.h"
#include "core/registerscreens.h"
#include "core/screennames.h"
#include "core/sentaku.h"
#include "core/startup.h"
#include "platform/clock.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"
#include "tests/support/programfolder.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tvr::test {

// Every class a main-menu button opens, with its entry operation (empty: none).
inline const QList<ScreenEntry> &menuScreens()
{
    static const QList<ScreenEntry> screens = {
        {screen::Tinputwindow, entry::windowstart},
        {screen::THyoteiw, entry::hyoteistart},
        {screen::Tinportw, entry::windowstart2},
        {screen::Tinportw, entry::windowstart},
        {screen::Tsyuuseiw, entry::windowstart},
        {screen::Tmeihyow, {}},
        {screen::Ttmenuw, entry::windowstart},
        {screen::Tncheckw, entry::windowstart},
        {screen::Tgsyoriw, entry::windowstart},
        {screen::Tkanriw, entry::windowstart},
        {screen::Tsenseit, entry::windowstart},
        {screen::Tkanrichw, entry::windowstart},
        {screen::Tnewrec, entry::start},
        {screen::Tmeibo, entry::windowstart},
        {screen::Tgkimatuw, entry::windowstart},
        {screen::Tsyukketuw, {}},
    };
    return screens;
}

struct ProgramStart
{
    TempFolder p;
    TempFolder lockFolder;
    ScriptedDialogs dialogs;
    Dialogs *boxes = nullptr; // the program's boxes when set, else `dialogs`
    TestClock clock{QDateTime(QDate(2024, 6, 3), QTime(8, 30, 0))};
    RecordingSpeaker speaker;
    std::unique_ptr<Startup> startup;
    bool stubs = true;          // register stand-ins for the later screens
    QList<ScreenEntry> entered; // every entry operation called

    ProgramStart()
    {
        dialogs.setFailureHandler([](const QString &q) { ADD_FAILURE() << q.toStdString(); });
    }

    // Runs the start-up; false when the program ended there.
    bool start()
    {
        return startWith([this](WindowRegistry &windows, AppContext &context) {
            registerCoreScreens(windows, context);
            if (stubs)
                registerStandIns(windows);
        });
    }

    // The start-up with the given screens registered.
    bool startWith(const std::function<void(WindowRegistry &, AppContext &)> &registerScreens)
    {
        Startup::Options options;
        options.programFolder = p.path();
        options.lockFolder = lockFolder.path();
        options.dialogs = boxes ? boxes : &dialogs;
        options.clock = &clock;
        options.speaker = &speaker;
        startup = std::make_unique<Startup>(options);
        return startup->prepare(registerScreens);
    }

    void registerStandIns(WindowRegistry &windows)
    {
        for (const ScreenEntry &s : menuScreens()) {
            windows.add(s.screen, [s] {
                auto *w = new QWidget;
                w->setObjectName(s.screen.name());
                return w;
            });
            if (!s.entry.isEmpty())
                windows.addEntry(s.screen, s.entry, [this, s](QWidget *) { entered.append(s); });
        }
    }

    Tmain &main() const { return *startup->mainWindow(); }
    Tsentakuw &login() const { return *startup->loginWindow(); }
    WindowRegistry &windows() const { return startup->windows(); }

    void editTeacher(int index, const std::function<void(TSenseiRec &)> &change) const
    {
        RecordFile f(teacherMasterPath(p.path()), TSenseiRec::Size, RecordFile::ReadWrite);
        f.update(index, [&](Record &raw) {
            TSenseiRec rec(raw);
            change(rec);
            raw = rec.raw();
        });
    }

    // Shows the login window, picks list entry `row` and types the password.
    void pickTeacher(int row, const QString &password) const
    {
        Tsentakuw &w = login();
        if (!w.isVisible())
            w.show();
        w.ListBox1->setCurrentRow(row);
        emit w.ListBox1->itemClicked(w.ListBox1->item(row));
        w.Edit1->setText(password);
    }

    // Picks list entry `row`, types the password, chooses the grade and presses OK.
    void tryLogin(int row, const QString &password, int grade) const
    {
        pickTeacher(row, password);
        Tsentakuw &w = login();
        QRadioButton *radios[] = {w.RadioButton1, w.RadioButton2, w.RadioButton3};
        if (grade >= 1 && grade <= 3)
            checkAndFire(radios[grade - 1], true);
        w.BitBtn1->click();
    }

    Settings shared() const { return Settings::in(p.path()); }
};

// A teacher in record `index`: name, password "pw", subject code, and what the caller sets.
inline void makeTeacher(const ProgramStart &m, int index, const char *name, const QByteArray &subject,
                        const std::function<void(TSenseiRec &)> &more = {})
{
    m.editTeacher(index, [&](TSenseiRec &r) {
        r.setTeacherName(sj(name));
        r.setPassword("pw");
        r.setSubjectCode(subject);
        if (more)
            more(r);
    });
}

} // namespace tvr::test
