#pragma once

#include "core/appcontext.h"
#include "core/register_accounts.h"
#include "core/screennames.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/registry.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tvr::test {

// A program folder with the account screens registered and a plain window
// standing in for the main menu, whose return hook counts the wakeups.
struct AccountScreens
{
    TempFolder folder;
    ScriptedDialogs dialogs;
    WindowRegistry windows;
    AppContext context;
    QWidget menu;
    int wakeups = 0;

    AccountScreens()
    {
        context.programFolder = folder.path();
        context.dataFolder = folder.path();
        context.dialogs = &dialogs;
        context.windows = &windows;
        context.wakeup = [this] { ++wakeups; };
        registerAccountScreens(windows, context);
        windows.adopt(screen::Tmain, &menu);
        windows.setOpenerHooks(&menu, {}, context.wakeup);
        menu.show();
    }

    template <typename T> T *open(ScreenId name)
    {
        return qobject_cast<T *>(windows.openNamed(name, &menu, entry::windowstart));
    }

    // Runs the deferred deletes of closed screens.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace tvr::test
