/*
 * Exercises WindowRegistry, which builds screens from registered factories by screen name, shows
 * them over the widget that opened them and brings that opener back when they are left. The
 * fixture adopts a shown plain widget as the main screen and installs hooks on it that log when it
 * hands control away and when it gets it back. It also registers one screen that is destroyed on
 * leaving and one that is kept for reuse. Compile-time checks require ScreenId and EntryId values
 * rather than text to name screens and entries.
 */
#include "platform/ui/registry.h"

#include "core/screennames.h"
#include "platform/ui/controls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <type_traits>

using namespace tvr;

namespace {

// Screen and entry names are the constants of core/screennames.h and nothing
// else: a text where one is expected does not compile, and no other code can
// make a name.
template <typename Name>
concept AddsBy = requires(WindowRegistry &w, Name n)
{
    w.add(n, WindowRegistry::Factory());
};
template <typename Name>
concept FindsBy = requires(const WindowRegistry &w, Name n)
{
    w.find(n);
};
template <typename Name>
concept OpensBy = requires(WindowRegistry &w, Name n)
{
    w.open(n, nullptr);
};
template <typename Name>
concept SetsUpBy = requires(QWidget *w, Name n)
{
    setUpScreen(w, n, QString());
};
template <typename Entry>
concept EntersBy = requires(WindowRegistry &w, Entry e)
{
    w.openNamed(screen::Tinputwindow, nullptr, e);
};
template <typename Text>
constexpr bool refused = !AddsBy<Text> && !FindsBy<Text> && !OpensBy<Text> && !SetsUpBy<Text> && !EntersBy<Text>;
// These positive checks keep the refusals below from passing merely because a concept is malformed
// and rejects everything.
static_assert(AddsBy<ScreenId> && FindsBy<ScreenId> && OpensBy<ScreenId> && SetsUpBy<ScreenId> && EntersBy<EntryId>);
static_assert(refused<decltype("")> && refused<const char *> && refused<QString> && refused<QLatin1String>);
static_assert(!std::is_constructible_v<ScreenId, const char *> && !std::is_constructible_v<EntryId, const char *>);

// A screen that logs its show event and its entry, with the opener's state
// seen at that moment.
class Probe : public QWidget
{
public:
    // The opener is held by reference to the pointer, so the entry log reads whatever openerRef
    // points to when the entry runs, not at construction.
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
        windows.adopt(screen::Tmain, &menu);
        // The first hook runs when a screen opened from menu takes over, the second when control
        // returns to menu; both only write to log.
        windows.setOpenerHooks(
            &menu, [this] { log << QStringLiteral("idle off"); }, [this] { log << QStringLiteral("wakeup"); });
        // Tinputwindow takes the default lifetime, which the tests show ends in destruction on
        // leaving; created counts each factory call.
        windows.add(screen::Tinputwindow, [this] {
            ++created;
            return new Probe(log, openerRef);
        });
        windows.add(
            screen::Tlogcheckw,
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
    // Declared last so it is destroyed first, before menu, log and created, which its hooks and
    // adopted widget refer to.
    WindowRegistry windows;
};

} // namespace

TEST_F(RegistryTest, OpenShowsThenHidesOpenerThenCallsEntry)
{
    auto *screen = windows.open<Probe>(screen::Tinputwindow, &menu, &Probe::windowstart);
    ASSERT_NE(screen, nullptr);
    // The hook runs before the screen is shown, and the entry runs only once the screen is visible
    // and its opener hidden.
    EXPECT_EQ(log, (QStringList{QStringLiteral("idle off"), QStringLiteral("show"),
                                QStringLiteral("entry visible=1 opener-hidden=1")}));
    EXPECT_EQ(screen->objectName(), screen::Tinputwindow.name());
    EXPECT_EQ(windows.find(screen::Tinputwindow), screen);
    // find<T> returns null when the registered widget is not a T, as with the plain main QWidget.
    EXPECT_EQ(windows.find<Probe>(screen::Tmain), nullptr); // not a Probe
    EXPECT_EQ(windows.find(screen::Tmain), &menu);
    EXPECT_EQ(windows.openerOf(screen), &menu);
}

TEST_F(RegistryTest, NamedEntryRunsAfterShowAndUnknownNamesAreRefused)
{
    windows.addEntry<Probe>(screen::Tinputwindow, entry::windowstart, &Probe::windowstart);
    EXPECT_TRUE(windows.has(screen::Tinputwindow));
    EXPECT_FALSE(windows.has(screen::Tgsyoriw));
    EXPECT_FALSE(windows.hasEntry(screen::Tinputwindow, entry::inputkanri));
    EXPECT_TRUE(windows.canOpen(screen::Tinputwindow, entry::windowstart));
    // An empty entry needs only the screen to be registered.
    EXPECT_TRUE(windows.canOpen(screen::Tinputwindow, {}));
    EXPECT_FALSE(windows.canOpen(screen::Tinputwindow, entry::inputkanri));
    EXPECT_FALSE(windows.canOpen(screen::Tgsyoriw, {}));
    // An entry not registered for the screen throws before the factory is called, so created stays
    // 0.
    EXPECT_THROW(windows.openNamed(screen::Tinputwindow, &menu, entry::inputkanri), std::logic_error);
    EXPECT_EQ(created, 0);
    windows.openNamed(screen::Tinputwindow, &menu, entry::windowstart);
    EXPECT_EQ(log.last(), QStringLiteral("entry visible=1 opener-hidden=1"));
}

TEST_F(RegistryTest, LeavingDestroysTheScreenAndShowsTheOpener)
{
    QPointer<QWidget> screen = windows.open(screen::Tinputwindow, &menu);
    log.clear();
    EXPECT_TRUE(windows.leave(screen));
    EXPECT_EQ(windows.find(screen::Tinputwindow), nullptr);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(log, QStringList{QStringLiteral("wakeup")});
    // Deletion is deferred, so the QPointer only clears once posted deletes are delivered.
    flushDeletes();
    EXPECT_TRUE(screen.isNull());

    // The next opening creates a fresh window.
    windows.open(screen::Tinputwindow, &menu);
    // One creation per opening, because the first window was destroyed on leaving.
    EXPECT_EQ(created, 2);
}

TEST_F(RegistryTest, KeptWindowIsOnlyHiddenAndCreatedOnce)
{
    QPointer<QWidget> viewer = windows.open(screen::Tlogcheckw, &menu);
    viewer->close(); // the window closes itself: the visit ends all the same
    flushDeletes();
    // After deletes are flushed, the kept window still exists and is only hidden.
    ASSERT_FALSE(viewer.isNull());
    EXPECT_TRUE(viewer->isHidden());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(windows.open(screen::Tlogcheckw, &menu), viewer.data());
    // Reopening reuses the same widget, so the factory ran once, and the opener is hidden again.
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(menu.isHidden());
}

TEST_F(RegistryTest, SubWindowDisablesOpenerUntilItCloses)
{
    windows.add(
        screen::Topeningw, [] { return new QWidget; }, WindowRegistry::Lifetime::Kept);
    QWidget *about = windows.openSub(screen::Topeningw, &menu);
    EXPECT_TRUE(menu.isVisible());
    // openSub leaves the opener shown but disabled rather than hiding it.
    EXPECT_FALSE(menu.isEnabled());
    log.clear();
    about->close();
    // Closing the sub-window re-enables the opener and runs the wakeup hook.
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(log, QStringList{QStringLiteral("wakeup")});
}

TEST_F(RegistryTest, ReplaceHandsTheOpenerOnWithoutShowingIt)
{
    windows.add(screen::Theijyow, [] { return new QWidget; });
    QWidget *entry = windows.open(screen::Tinputwindow, &menu);
    log.clear();
    QWidget *editor = windows.replace(entry, screen::Theijyow);
    // The opener stays hidden and no hook runs, but the new screen inherits menu as its opener, so
    // leaving it shows menu and wakes it.
    EXPECT_TRUE(menu.isHidden());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(windows.find(screen::Tinputwindow), nullptr);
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
    windows.add(screen::Tgsyoriw, [] { return new Stubborn; });
    QWidget *w = windows.open(screen::Tgsyoriw, &menu);
    // leave reports false when the close is ignored; the screen stays visible and registered, and
    // its opener stays hidden.
    EXPECT_FALSE(windows.leave(w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(menu.isHidden());
    EXPECT_EQ(windows.find(screen::Tgsyoriw), w);
}
