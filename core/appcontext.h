#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tvr {

class Clock;          // platform/clock.h
class Dialogs;        // platform/ui/dialogs.h
class WindowRegistry; // platform/ui/registry.h
class Printing;       // core/lib/printing.h: print primitives and paper set-up
class PrinterLayer;   // platform/ui/printer.h: printer list, jobs, devices
class Speaker;        // platform/ui/speaker.h

// What the main menu holds for every other screen: the folders, the settings
// it read once at start, and the services. The main menu owns it; screens get
// a reference when they are created and never reach for globals.
struct AppContext
{
    QString programFolder; // ends in "/"
    QString dataFolder;    // ends in "/"; the program folder unless in client mode
    bool clientMode = false;
    bool classno = true;    // class labels "１組" (true) or "Ａ組" (false)
    int defaultPrinter = 0; // DP, never negative
    QString schoolName;     // school record's name + "中学校"
    QStringList arguments;  // the program's command-line arguments (without the program)
    qint16 importKind = 0;  // the score import's last "次へ": 0 test, 1 daily score, 2 evaluation

    Dialogs *dialogs = nullptr;
    WindowRegistry *windows = nullptr;
    Clock *clock = nullptr;
    PrinterLayer *printers = nullptr;
    Printing *printing = nullptr;
    Speaker *speaker = nullptr;

    // Restarts the main menu's idle count; every return to the main menu calls it.
    std::function<void()> wakeup;
};

} // namespace tvr
