#include "tests/support/screenhost.h"

#include "core/screennames.h"

namespace tvr::test {

ScreenHost::ScreenHost()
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
    windows.adopt(screen::Tmain, &menu);
    menu.show();
}

} // namespace tvr::test
