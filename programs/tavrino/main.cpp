#include "core/register_accounts.h"
#include "core/registerscreens.h"
#include "core/startup.h"
#include "roster/screens.h"
#include "scores/screens.h"

#include <QApplication>

// Each subsystem registers the screens the menus open: one line each.
static void registerScreens(tvr::WindowRegistry &windows, tvr::AppContext &context)
{
    tvr::registerCoreScreens(windows, context);
    tvr::registerAccountScreens(windows, context);
    tvr::registerRosterScreens(windows, context);
    tvr::registerScoresScreens(windows, context);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return tvr::runTavrino(app, registerScreens);
}
