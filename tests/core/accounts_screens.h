#pragma once

#include "core/register_accounts.h"
#include "tests/support/screenhost.h"

#include <QCoreApplication>
#include <QEvent>

namespace tvr::test {

// The account screens registered on the screen-test host, whose menu stands
// in for the main menu.
struct AccountScreens : ScreenHost
{
    AccountScreens() { registerAccountScreens(windows, context); }

    template <typename T> T *open(ScreenId name)
    {
        return qobject_cast<T *>(windows.openNamed(name, &menu, entry::windowstart));
    }

    // Runs the deferred deletes of closed screens.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace tvr::test
