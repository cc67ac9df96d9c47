#pragma once

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"
#include "tests/support/tempfolder.h"

#include <QWidget>

namespace tvr::test {

// What a screen test stands on: a program folder of its own, scripted
// dialogs, a window registry, the printer layer printing onto a recording
// device, a recording speaker, all wired into one context over that folder
// (it is also the data folder), and a plain window `menu` registered as the
// main menu, shown, to open screens from.
struct ScreenHost
{
    TempFolder dir;
    ScriptedDialogs dialogs;
    WindowRegistry windows;
    RecordingDevice device;
    PrinterLayer printers{dir.path()};
    Printing printing{&printers};
    RecordingSpeaker speaker;
    AppContext context;
    QWidget menu;

    ScreenHost();
};

} // namespace tvr::test
