/*
 * Fills the host's context with pointers to its own members and sets the wakeup counter before
 * handing that hook to the registry for the menu, then shows the menu.
 */
#include "tests/support/screenhost.h"

namespace tvr::test {

ScreenHost::ScreenHost(ScreenId menuName)
{
    printers.setSystemPrinters({});
    printers.setRecordingDevice(&device);
    context.programFolder = dir.path();
    context.dataFolder = dir.path();
    context.dialogs = &dialogs;
    context.windows = &windows;
    context.printers = &printers;
    context.printing = &printing;
    context.speaker = &speaker;
    context.wakeup = [this] { ++wakeups; };
    windows.adopt(menuName, &menu);
    windows.setOpenerHooks(&menu, {}, context.wakeup);
    menu.show();
}

} // namespace tvr::test
