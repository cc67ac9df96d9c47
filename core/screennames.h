#pragma once

#include "platform/ui/screenid.h"

#include <QString>

// The class names of the program's windows and the names of their entry
// operations, written once: menus, registrations, handlers and tests use these
// constants, the only values of ScreenId and EntryId, so a misspelt name does
// not compile (and a misspelt value here fails the test that every screen a
// menu opens is registered).
//
//   windows.add(screen::Tinputwindow, ...);
//   windows.addEntry<Tinputwindow>(screen::Tinputwindow, entry::windowstart, ...);
//   windows.openNamed(screen::Tinputwindow, this, entry::windowstart);
namespace tvr {

struct screen : WindowNames
{
    // Start-up and the main menu.
    static constexpr ScreenId Tmain = screenName("Tmain");
    static constexpr ScreenId Twaitingw = screenName("Twaitingw");
    static constexpr ScreenId Tsentakuw = screenName("Tsentakuw");
    static constexpr ScreenId Topeningw = screenName("Topeningw");
    static constexpr ScreenId Tlogcheckw = screenName("Tlogcheckw");
    static constexpr ScreenId Ttmenuw = screenName("Ttmenuw");
    static constexpr ScreenId Tkanriw = screenName("Tkanriw");
    static constexpr ScreenId Tsenseit = screenName("Tsenseit");

    // Rosters.
    static constexpr ScreenId Tmeibo = screenName("Tmeibo");
    static constexpr ScreenId Tnewrec = screenName("Tnewrec");
    static constexpr ScreenId Tmeihyow = screenName("Tmeihyow");
    static constexpr ScreenId Tbunruiw = screenName("Tbunruiw");

    // Scores.
    static constexpr ScreenId Tinputwindow = screenName("Tinputwindow");
    static constexpr ScreenId Theijyow = screenName("Theijyow");
    static constexpr ScreenId Ttvspeechsw = screenName("Ttvspeechsw");
    static constexpr ScreenId Tncheckw = screenName("Tncheckw");
    static constexpr ScreenId Tinportw = screenName("Tinportw");

    // Grading and its check.
    static constexpr ScreenId THyoteiw = screenName("THyoteiw");
    static constexpr ScreenId Tkanrichw = screenName("Tkanrichw");

    // Review: the screen, its per-student view (made at start-up), its print
    // option windows and its read-aloud window.
    static constexpr ScreenId Tsyuuseiw = screenName("Tsyuuseiw");
    static constexpr ScreenId Tsyuuseikw = screenName("Tsyuuseikw");
    static constexpr ScreenId TsyuuseiIw = screenName("TsyuuseiIw");
    static constexpr ScreenId TsyuuseiPw = screenName("TsyuuseiPw");
    static constexpr ScreenId Ttvspeechhw = screenName("Ttvspeechhw");

    // Grade-year tests and their reports.
    static constexpr ScreenId Tgsyoriw = screenName("Tgsyoriw");
    static constexpr ScreenId Tpsetteiw = screenName("Tpsetteiw");
    static constexpr ScreenId Tgichiranw = screenName("Tgichiranw");
    static constexpr ScreenId Tgkohyouw = screenName("Tgkohyouw");
    static constexpr ScreenId Tgkimatuw = screenName("Tgkimatuw");

    // Attendance.
    static constexpr ScreenId Ttsyussekiw = screenName("Ttsyussekiw");
    static constexpr ScreenId Tsyukketuw = screenName("Tsyukketuw");

    // Homeroom documents.
    static constexpr ScreenId Tclasshw = screenName("Tclasshw");
    static constexpr ScreenId Tshohonw = screenName("Tshohonw");
    static constexpr ScreenId Ttvsinput3w = screenName("Ttvsinput3w");

    // The settings program's window.
    static constexpr ScreenId Tsetteiw = screenName("Tsetteiw");
};

struct entry : WindowNames
{
    static constexpr EntryId windowstart = entryName("windowstart");
    static constexpr EntryId windowstart2 = entryName("windowstart2");
    static constexpr EntryId windowstarta = entryName("windowstarta");
    static constexpr EntryId start = entryName("start");
    static constexpr EntryId Start = entryName("Start");
    static constexpr EntryId inputkanri = entryName("inputkanri");
    static constexpr EntryId syuuseikanri = entryName("syuuseikanri");
    static constexpr EntryId hyoteistart = entryName("hyoteistart");
    static constexpr EntryId classhstart = entryName("classhstart");
    static constexpr EntryId shohonstart = entryName("shohonstart");
};

// A screen and the entry operation its opener calls (empty: none).
struct ScreenEntry
{
    ScreenId screen;
    EntryId entry;

    friend bool operator==(const ScreenEntry &, const ScreenEntry &) = default;
};

} // namespace tvr
