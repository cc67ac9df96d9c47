#include "core/Kanri.h"
#include "core/screennames.h"
#include "core/tmenu.h"
#include "e2e_fixture.h"

#include <algorithm>

using namespace tvr;
using namespace tvr::test;

namespace {

std::string named(const ScreenEntry &s)
{
    return (s.screen.name() + (s.entry.isEmpty() ? QString() : QLatin1Char('.') + s.entry.name())).toStdString();
}

} // namespace

// Every screen and entry operation that a menu or the start-up names is
// registered by registerAllScreens, except those whose subsystem is not built
// yet: that list only shrinks (a subsystem that registers its screens takes
// them off it), and a name on it that no menu uses is a misspelling.
TEST(ScreenNames, EveryScreenAMenuOpensIsRegistered)
{
    const QList<ScreenEntry> notBuiltYet = {};

    ProgramRun run;
    ASSERT_TRUE(run.startProgram());
    QList<ScreenEntry> opened = run.main().screensOpened();
    opened += Ttmenuw::screensOpened();
    opened += Tkanriw::screensOpened();
    opened.push_back({screen::Tsyuuseikw, {}}); // made by the start-up when registered

    for (const ScreenEntry &s : opened) {
        const bool registered = run.windows().canOpen(s.screen, s.entry);
        if (notBuiltYet.contains(s))
            EXPECT_FALSE(registered) << named(s) << " is registered now: take it off the not-built list";
        else
            EXPECT_TRUE(registered) << named(s) << " is named by a menu and registered by nobody";
    }
    for (const ScreenEntry &s : notBuiltYet)
        EXPECT_TRUE(opened.contains(s)) << named(s) << " is opened by no menu";
}
