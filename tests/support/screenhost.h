#pragma once

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/screennames.h"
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
// (it is also the data folder), and a plain window `menu`, shown, to open
// screens from: registered as the main menu, or as the menu given (the
// homeroom menu opens the homeroom screens). Leaving a screen for the menu
// counts a wakeup.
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
    int wakeups = 0;

    explicit ScreenHost(ScreenId menuName = screen::Tmain);
};

} // namespace tvr::test
