#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// A screen that logs its show event and its entry, with the opener's state
// seen at that moment.
class Probe : public QWidget
{
public:
    Probe(QStringList &log, QWidget *&opener) : m_log(log), m_opener(opener) {}
    void windowstart()
    {
        m_log << QStringLiteral("entry visible=%1 opener-hidden=%2")
                     .arg(isVisible())
                     .arg(m_opener && m_opener->isHidden());
    }

protected:
    void showEvent(QShowEvent *) override { m_log << QStringLiteral("show"); }

private:
    QStringList &m_log;
    QWidget *&m_opener;
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct RegistryTest : ::testing::Test
{
    RegistryTest()
    {
        menu.show();
        openerRef = &menu;
        windows.adopt(QStringLiteral("Tmain"), &menu);
        windows.setOpenerHooks(
            &menu, [this] { log << QStringLiteral("idle off"); }, [this] { log << QStringLiteral("wakeup"); });
        windows.add(QStringLiteral("Tinputwindow"), [this] {
            ++created;
            return new Probe(log, openerRef);
        });
        windows.add(
            QStringLiteral("Tlogcheckw"),
            [this] {
                ++created;
                return new Probe(log, openerRef);
            },
            WindowRegistry::Lifetime::Kept);
    }

    QWidget menu;
    QWidget *openerRef = nullptr;
    QStringList log;
    int created = 0;
    WindowRegistry windows;
};

} // namespace

TEST_F(RegistryTest, OpenShowsThenHidesOpenerThenCallsEntry)
{
    auto *screen = windows.open<Probe>(QStringLiteral("Tinputwindow"), &menu, &Probe::windowstart);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log, (QStringList{QStringLiteral("idle off"), QStringLiteral("show"),
                                QStringLiteral("entry visible=1 opener-hidden=1")}));
    EXPECT_EQ(screen->objectName(), QStringLiteral("Tinputwindow"));
    EXPECT_EQ(windows.find(QStringLiteral("Tinputwindow")), screen);
    EXPECT_EQ(windows.find<Probe>(QStringLiteral("Tmain")), nullptr); // not a Probe
    EXPECT_EQ(windows.find(QStringLiteral("Tmain")), &menu);
    EXPECT_EQ(windows.openerOf(screen), &menu);
}

TEST_F(RegistryTest, NamedEntryRunsAfterShowAndUnknownNamesAreRefused)
{
    windows.addEntry<Probe>(QStringLiteral("Tinputwindow"), QStringLiteral("windowstart"), &Probe::windowstart);
    EXPECT_TRUE(windows.has(QStringLiteral("Tinputwindow")));
    EXPECT_FALSE(windows.has(QStringLiteral("Tgsyoriw")));
    EXPECT_FALSE(windows.hasEntry(QStringLiteral("Tinputwindow"), QStringLiteral("inputkanri")));
    EXPECT_TRUE(windows.canOpen(QStringLiteral("Tinputwindow"), QStringLiteral("windowstart")));
    EXPECT_TRUE(windows.canOpen(QStringLiteral("Tinputwindow"), QString()));
    EXPECT_FALSE(windows.canOpen(QStringLiteral("Tinputwindow"), QStringLiteral("inputkanri")));
    EXPECT_FALSE(windows.canOpen(QStringLiteral("Tgsyoriw"), QString()));
    EXPECT_THROW(windows.openNamed(QStringLiteral("Tinputwindow"), &menu, QStringLiteral("inputkanri")),
                 std::logic_error);
    EXPECT_EQ(created, 0);
    windows.openNamed(QStringLiteral("Tinputwindow"), &menu, QStringLiteral("windowstart"));
    EXPECT_EQ(log.last(), QStringLiteral("entry visible=1 opener-hidden=1"));
}

TEST_F(RegistryTest, LeavingDestroysTheScreenAndShowsTheOpener)
{
    QPointer<QWidget> screen = windows.open(QStringLiteral("Tinputwindow"), &menu);
    log.clear();
    EXPECT_TRUE(windows.leave(screen));
    EXPECT_EQ(windows.find(QStringLiteral("Tinputwindow")), nullptr);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(log, QStringList{QStringLiteral("wakeup")});
    flushDeletes();
    EXPECT_TRUE(screen.isNull());

    // The next opening creates a fresh window.
    windows.open(QStringLiteral("Tinputwindow"), &menu);
    EXPECT_EQ(created, 2);
}

TEST_F(RegistryTest, KeptWindowIsOnlyHiddenAndCreatedOnce)
{
    QPointer<QWidget> viewer = windows.open(QStringLiteral("Tlogcheckw"), &menu);
    viewer->close(); // the window closes itself: the visit ends all the same
    flushDeletes();
    ASSERT_FALSE(viewer.isNull());
    EXPECT_TRUE(viewer->isHidden());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(windows.open(QStringLiteral("Tlogcheckw"), &menu), viewer.data());
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(menu.isHidden());
}

TEST_F(RegistryTest, SubWindowDisablesOpenerUntilItCloses)
{
    windows.add(
        QStringLiteral("Topeningw"), [] { return new QWidget; }, WindowRegistry::Lifetime::Kept);
    QWidget *about = windows.openSub(QStringLiteral("Topeningw"), &menu);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(menu.isEnabled());
    log.clear();
    about->close();
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(log, QStringList{QStringLiteral("wakeup")});
}

TEST_F(RegistryTest, ReplaceHandsTheOpenerOnWithoutShowingIt)
{
    windows.add(QStringLiteral("Theijyow"), [] { return new QWidget; });
    QWidget *entry = windows.open(QStringLiteral("Tinputwindow"), &menu);
    log.clear();
    QWidget *editor = windows.replace(entry, QStringLiteral("Theijyow"));
    EXPECT_TRUE(menu.isHidden());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(windows.find(QStringLiteral("Tinputwindow")), nullptr);
    EXPECT_EQ(windows.openerOf(editor), &menu);
    windows.leave(editor);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(log, QStringList{QStringLiteral("wakeup")});
}

TEST_F(RegistryTest, ScreenRefusingToCloseStaysOpen)
{
    class Stubborn : public QWidget
    {
    protected:
        void closeEvent(QCloseEvent *e) override { e->ignore(); }
    };
    windows.add(QStringLiteral("Tstubborn"), [] { return new Stubborn; });
    QWidget *w = windows.open(QStringLiteral("Tstubborn"), &menu);
    EXPECT_FALSE(windows.leave(w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(menu.isHidden());
    EXPECT_EQ(windows.find(QStringLiteral("Tstubborn")), w);
}
