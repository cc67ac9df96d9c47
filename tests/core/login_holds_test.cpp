// What a PC killed in the middle of its login, its close or the give-back of
// a kept hold leaves of the Network keys, with real processes on one data
// folder: the PC gives back only its own hold, once, and another teacher who
// logged in meanwhile keeps his.

#include "core/lib/filecheck.h"
#include "core/lib/login.h"
#include "core/lib/loginlog.h"
#include "core/lib/network.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "tests/support/children.h"
#include "tests/support/clientpc.h"
#include "tests/support/tempfolder.h"

#include <QDir>

#include <csignal>

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <memory>

using namespace tvr;
using namespace tvr::test;

namespace {

const QDateTime At(QDate(2024, 6, 3), QTime(8, 30, 0));

// The school's server (stand-alone: its program folder is the data folder)
// and two client PCs on it. The teacher master holds 山田 (国語 "11",
// homeroom of grade 3) in record 1 and 佐藤 (国語 "12") in record 2, both
// with password "pw": the two share the lock of 国語.
struct School
{
    TempFolder server;
    std::unique_ptr<ClientPc> a, b;

    School()
    {
        QByteArray master = teacherMasterBytes(Security::read(server.path()));
        const auto teacher = [&](int index, const char *name, const QByteArray &subject, int homeroomGrade) {
            TSenseiRec r(Record(master.mid(index * TSenseiRec::Size, TSenseiRec::Size)));
            r.setTeacherName(sj(name));
            r.setPassword("pw");
            r.setSubjectCode(subject);
            r.setHomeroomGrade(homeroomGrade);
            r.setHomeroomClass(homeroomGrade == 0 ? 0 : 1);
            master.replace(index * TSenseiRec::Size, TSenseiRec::Size, r.raw().bytes());
        };
        teacher(1, "山田", "11", 3);
        teacher(2, "佐藤", "12", 0);
        server.write(QStringLiteral("data/teacher/master.dat"), master);
        a = std::make_unique<ClientPc>(server.path());
        b = std::make_unique<ClientPc>(server.path());
        for (const ClientPc *pc : {a.get(), b.get()}) {
            pc->p.write(QStringLiteral("data/teacher/master.dat"), master);
            session::writeDefault(pc->p.path());
        }
    }

    // 山田 on PC A, 佐藤 on PC B.
    LoginOutcome yamada(int grade) const
    {
        return login(a->folders(), LoginRequest{1, sj("山田"), QStringLiteral("pw"), grade, At});
    }
    LoginOutcome sato(int grade) const
    {
        return login(b->folders(), LoginRequest{2, sj("佐藤"), QStringLiteral("pw"), grade, At});
    }
    // The start of PC A after its run ended without a close: what its record
    // holds is given back, and the start goes on only when nothing stays.
    bool restartA() const
    {
        const Folders folders = a->folders();
        finishLeftSaves(folders.program, folders.data);
        releaseLeftSession(folders, At.addSecs(600));
        return Network(folders).held().none();
    }

    Settings shared() const { return Settings::in(server.path()); }

    // 佐藤 of PC B works on 国語 of grade 1, and only he holds anything.
    void expectOnlySatoHolds() const
    {
        EXPECT_EQ(shared().user(), 1);
        EXPECT_TRUE(shared().subjectLock(1, 1));
        EXPECT_EQ(shared().homeroomCounter(3), 0);
        EXPECT_EQ(Network(b->folders()).held(), (SessionHold{true, 1, 1, 0}));
        EXPECT_TRUE(Network(a->folders()).held().none());
    }
};

// Every try to put back a failed login of 山田 on PC A is refused: its
// session file cannot be written, nor the shared settings file after the take.
void failLoginKeepingTheHold(const School &s)
{
    const QString session = session::path(s.a->p.path());
    const QString settings = settingsPath(s.server.path());
    int settingsWrites = 0;
    WriterHooks hooks;
    hooks.setFailureHook(
        [&](const QString &path) { return path != session && (path != settings || ++settingsWrites == 1); });
    EXPECT_THROW(s.yamada(1), Error);
}

} // namespace

// PC A's login is killed while it waits for the lock of the shared settings
// file behind another PC (a teacher gives up on a login that hangs and ends
// the program). 佐藤 then logs in to 国語 of grade 1 on PC B, and A starts
// again: A took nothing, so it gives back nothing.
TEST(LoginHolds, ALoginKilledWhileItWaitsForTheLockGivesBackNothingAtTheRestart)
{
    School s;
    {
        NetworkLock otherPc(s.server.path());
        ASSERT_TRUE(killedAfter(std::chrono::milliseconds(1000), [&] { s.yamada(1); }))
            << "the login was still waiting";
    }
    EXPECT_EQ(s.shared().user(), 0);
    ASSERT_EQ(s.sato(1), LoginOutcome::LoggedIn);

    EXPECT_TRUE(s.restartA());
    s.expectOnlySatoHolds();
    // 山田, who works on the same subject, is refused on grade 1 and may work on grade 2.
    EXPECT_EQ(s.yamada(1), LoginOutcome::Locked);
    EXPECT_EQ(s.yamada(2), LoginOutcome::LoggedIn);
    EXPECT_EQ(s.shared().user(), 2);
}

// PC A's close is killed at each moment of its give-back: with its journal
// written, after the shared settings file is replaced, after the record is,
// and after the whole give-back. 佐藤 logs in on PC B, and A starts again.
// Each time A's hold was given back once: by the finish of its journal (B's
// login finishes the shared part), never again by A's restart.
TEST(LoginHolds, ACloseKilledDuringOrAfterItsGiveBackIsNotGivenBackAgainAtTheRestart)
{
    const std::pair<const char *, std::function<bool(const School &)>> kills[] = {
        {"journal written",
         [](const School &s) { return stoppedAfterRenames(0, [&] { Network(s.a->folders()).releaseHeld(); }); }},
        {"settings file replaced",
         [](const School &s) { return stoppedAfterRenames(1, [&] { Network(s.a->folders()).releaseHeld(); }); }},
        {"record replaced",
         [](const School &s) { return stoppedAfterRenames(2, [&] { Network(s.a->folders()).releaseHeld(); }); }},
        {"give-back done",
         [](const School &s) {
             return killedInChild([&] {
                 Network(s.a->folders()).releaseHeld();
                 ::raise(SIGKILL);
             });
         }},
    };
    for (const auto &[moment, killClose] : kills) {
        SCOPED_TRACE(moment);
        School s;
        ASSERT_EQ(s.yamada(1), LoginOutcome::LoggedIn);
        ASSERT_TRUE(killClose(s));
        ASSERT_EQ(s.sato(1), LoginOutcome::LoggedIn);
        EXPECT_TRUE(s.restartA());
        s.expectOnlySatoHolds();
        EXPECT_TRUE(QDir(s.server.path()).entryList({QStringLiteral("*.jnl")}, QDir::Files).isEmpty());
    }
}

// A failed login of 山田 on PC A kept its hold. Its give-back stops half way
// (killed with its journal written, after the shared settings file, after
// the record); 佐藤 logs in on PC B; then A's next give-back comes: its next
// login, its close or its restart. The kept hold went back exactly once.
TEST(LoginHolds, AKeptHoldWhoseGiveBackStoppedHalfWayIsGivenBackOnce)
{
    using Step = std::function<void(const School &)>;
    const std::pair<const char *, Step> nextSteps[] = {
        {"next login", [](const School &s) { EXPECT_EQ(s.yamada(2), LoginOutcome::LoggedIn); }},
        {"close", [](const School &s) { Network(s.a->folders()).releaseHeld(); }},
        {"restart", [](const School &s) { EXPECT_TRUE(s.restartA()); }},
    };
    for (const int renamed : {0, 1, 2}) {
        for (const auto &[next, step] : nextSteps) {
            SCOPED_TRACE(testing::Message() << "stopped after " << renamed << " renames, then the " << next);
            School s;
            failLoginKeepingTheHold(s);
            ASSERT_EQ(Network(s.a->folders()).held(), (SessionHold{true, 1, 1, 3}));
            ASSERT_EQ(s.shared().user(), 1);
            ASSERT_TRUE(stoppedAfterRenames(renamed, [&] { Network(s.a->folders()).releaseHeld(); }));
            ASSERT_EQ(s.sato(1), LoginOutcome::LoggedIn);
            step(s);
            if (std::string(next) == "next login") {
                EXPECT_EQ(s.shared().user(), 2);
                EXPECT_TRUE(s.shared().subjectLock(1, 1)) << "佐藤's lock";
                EXPECT_EQ(s.shared().homeroomCounter(3), 1);
                EXPECT_EQ(Network(s.b->folders()).held(), (SessionHold{true, 1, 1, 0}));
                EXPECT_EQ(Network(s.a->folders()).held(), (SessionHold{true, 2, 1, 3}));
            } else {
                s.expectOnlySatoHolds();
            }
        }
    }
}

// PC A's login is stopped once its take has replaced the shared settings file
// and before its record. At A's next start, minutes later, the journal of the
// take cannot be read by the teacher's account at A (the administrator's left
// it so), and the start's clean-up runs; at the start after, it can be read.
// The take is finished then and given back once, and 佐藤 may work on 国語.
TEST(LoginHolds, ATakeWhoseJournalCannotBeReadForAWhileIsGivenBackOnceItCanBe)
{
    School s;
    ASSERT_TRUE(stoppedAfterRenames(1, [&] { s.yamada(1); }));
    ASSERT_EQ(s.shared().user(), 1);
    ASSERT_FALSE(s.a->p.exists(QStringLiteral("held.ini")));
    const QStringList journals = QDir(s.server.path()).entryList({QStringLiteral("*.jnl")}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QString journal = s.server.file(journals.front());
    const QStringList records = QDir(s.a->p.path()).entryList({QStringLiteral("held.ini.*.tmp")}, QDir::Files);
    ASSERT_EQ(records.size(), 1);
    const QDateTime minutesAgo = QDateTime::currentDateTime().addSecs(-300);
    const utimbuf times{minutesAgo.toSecsSinceEpoch(), minutesAgo.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(QFile::encodeName(s.a->p.file(records.front())).constData(), &times), 0);
    openToEveryone(s.server.path());
    openToEveryone(s.a->p.path());
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0), 0);

    EXPECT_EQ(asPlainUser([&] {
                  const Folders folders = s.a->folders();
                  if (finishLeftSaves(folders.program, folders.data).unfinished.isEmpty())
                      return 1;
                  cleanLeftTemporaries(folders.program, folders.data);
                  try {
                      return releaseLeftSession(folders, At.addSecs(300)) ? 2 : 0;
                  } catch (const FileBusy &) {
                      return 0;
                  }
              }),
              0);
    EXPECT_EQ(QDir(s.a->p.path()).entryList({QStringLiteral("held.ini.*.tmp")}, QDir::Files), records)
        << "the record's temporary is kept for the journal";
    EXPECT_EQ(s.shared().user(), 1) << "nothing given back while the journal cannot be read";

    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0644), 0);
    EXPECT_TRUE(s.restartA());
    EXPECT_EQ(s.shared().user(), 0);
    EXPECT_FALSE(s.shared().subjectLock(1, 1));
    EXPECT_EQ(s.shared().homeroomCounter(3), 0);
    ASSERT_EQ(s.sato(1), LoginOutcome::LoggedIn);
    s.expectOnlySatoHolds();
}

// 山田 logs in on PC A, and A's close cannot give back (the share is away):
// its record stays. The administrator points A at another data folder (the
// settings program's client settings), where 佐藤 of another PC holds 国語 of
// grade 1, and A starts there: nothing is lowered there. Pointed back at the
// first data folder, A gives its hold back there.
TEST(LoginHolds, AHoldIsGivenBackOnlyInTheDataFolderWhereItWasRaised)
{
    School first;
    School second;
    ASSERT_EQ(first.yamada(1), LoginOutcome::LoggedIn);
    ASSERT_EQ(second.sato(1), LoginOutcome::LoggedIn);
    const QByteArray secondSettings = second.server.read(QStringLiteral("Tavrino.ini"));

    writeClientSettings(first.a->p, second.server.path());
    const Folders there = first.a->folders();
    finishLeftSaves(there.program, there.data);
    EXPECT_FALSE(releaseLeftSession(there, At.addSecs(600)));
    EXPECT_TRUE(Network(there).held().none()) << "nothing is held there";
    EXPECT_EQ(second.server.read(QStringLiteral("Tavrino.ini")), secondSettings) << "佐藤's hold stays";
    EXPECT_TRUE(loginlog::load(second.server.path()).size() == 1) << "no Logout line there";

    writeClientSettings(first.a->p, first.server.path());
    EXPECT_TRUE(first.restartA());
    EXPECT_EQ(first.shared().user(), 0);
    EXPECT_FALSE(first.shared().subjectLock(1, 1));
    EXPECT_EQ(first.shared().homeroomCounter(3), 0);
    EXPECT_EQ(second.server.read(QStringLiteral("Tavrino.ini")), secondSettings);
}

// PC A stands still in the middle of 山田's login or close (the network
// dropped, or the lid was closed) for longer than the stale age of the lock
// of the shared settings file, and 佐藤 logs in on PC B meanwhile. When A
// goes on it changes nothing more and says that the lock moved. Whatever of
// A's take or give-back stood in its journal is finished, by B and by A's
// next start; the keys then are 佐藤's alone, as his record says, and A's
// record names nothing. 佐藤's close gives back his own.
TEST(LoginHolds, APcThatStoodStillPastTheStaleAgeChangesNothingOnceAnotherPcHasTheLock)
{
    struct Case
    {
        const char *what;
        bool loggedInBefore; // else A logs in
        bool atSync;         // else once its journal is in place
        int satoGrade;
    };
    const Case cases[] = {
        {"a take, at the first sync", false, true, 1},
        {"a take, with its journal in place", false, false, 2},
        {"a close, with its journal in place", true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        School s;
        if (c.loggedInBefore) {
            ASSERT_EQ(s.yamada(1), LoginOutcome::LoggedIn);
        }
        NetworkLock::setTiming(1, 6000);
        StandingChild pcA([&] {
            auto standStill = [stood = false]() mutable {
                if (!std::exchange(stood, true))
                    StandingChild::standStill();
            };
            WriterHooks hooks;
            if (c.atSync)
                hooks.setSyncHook(standStill);
            else
                hooks.setCommitHook([standStill](int renamed) mutable {
                    if (renamed == 0)
                        standStill();
                });
            try {
                if (c.loggedInBefore)
                    Network(s.a->folders()).releaseHeld();
                else
                    s.yamada(1);
                return 0;
            } catch (const FileBusy &e) {
                return e.message().contains(QStringLiteral("ロックが他のコンピュータに移ったため")) ? 3 : 1;
            } catch (const Error &) {
                return 1;
            }
        });
        ASSERT_TRUE(pcA.stoodStill());
        EXPECT_EQ(s.sato(c.satoGrade), LoginOutcome::LoggedIn);
        EXPECT_EQ(pcA.wait(), 3);
        NetworkLock::setTiming(5, 6000);
        EXPECT_TRUE(s.restartA());
        EXPECT_EQ(s.shared().user(), 1);
        EXPECT_EQ(s.shared().subjectLock(1, 1), c.satoGrade == 1);
        EXPECT_EQ(s.shared().subjectLock(2, 1), c.satoGrade == 2);
        EXPECT_EQ(s.shared().homeroomCounter(3), 0);
        EXPECT_EQ(Network(s.b->folders()).held(), (SessionHold{true, c.satoGrade, 1, 0}));
        EXPECT_TRUE(Network(s.a->folders()).held().none());
        EXPECT_EQ(s.yamada(c.satoGrade), LoginOutcome::Locked) << "佐藤 holds the subject";
        EXPECT_TRUE(Network(s.b->folders()).releaseHeld());
        EXPECT_EQ(s.shared().user(), 0);
        EXPECT_FALSE(s.shared().subjectLock(c.satoGrade, 1));
    }
}
