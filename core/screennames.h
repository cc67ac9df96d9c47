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

struct screen
{
    // Start-up and the main menu.
    static constexpr ScreenId Tmain{"Tmain"};
    static constexpr ScreenId Twaitingw{"Twaitingw"};
    static constexpr ScreenId Tsentakuw{"Tsentakuw"};
    static constexpr ScreenId Topeningw{"Topeningw"};
    static constexpr ScreenId Tlogcheckw{"Tlogcheckw"};
    static constexpr ScreenId Ttmenuw{"Ttmenuw"};
    static constexpr ScreenId Tkanriw{"Tkanriw"};
    static constexpr ScreenId Tsenseit{"Tsenseit"};

    // Rosters.
    static constexpr ScreenId Tmeibo{"Tmeibo"};
    static constexpr ScreenId Tnewrec{"Tnewrec"};
    static constexpr ScreenId Tmeihyow{"Tmeihyow"};
    static constexpr ScreenId Tbunruiw{"Tbunruiw"};

    // Scores.
    static constexpr ScreenId Tinputwindow{"Tinputwindow"};
    static constexpr ScreenId Theijyow{"Theijyow"};
    static constexpr ScreenId Ttvspeechsw{"Ttvspeechsw"};
    static constexpr ScreenId Tncheckw{"Tncheckw"};
    static constexpr ScreenId Tinportw{"Tinportw"};

    // Grading and its check.
    static constexpr ScreenId THyoteiw{"THyoteiw"};
    static constexpr ScreenId Tkanrichw{"Tkanrichw"};

    // Review: the screen, its per-student view (made at start-up), its print
    // option windows and its read-aloud window.
    static constexpr ScreenId Tsyuuseiw{"Tsyuuseiw"};
    static constexpr ScreenId Tsyuuseikw{"Tsyuuseikw"};
    static constexpr ScreenId TsyuuseiIw{"TsyuuseiIw"};
    static constexpr ScreenId TsyuuseiPw{"TsyuuseiPw"};
    static constexpr ScreenId Ttvspeechhw{"Ttvspeechhw"};

    // Grade-year tests and their reports.
    static constexpr ScreenId Tgsyoriw{"Tgsyoriw"};
    static constexpr ScreenId Tpsetteiw{"Tpsetteiw"};
    static constexpr ScreenId Tgichiranw{"Tgichiranw"};
    static constexpr ScreenId Tgkohyouw{"Tgkohyouw"};
    static constexpr ScreenId Tgkimatuw{"Tgkimatuw"};

    // Attendance.
    static constexpr ScreenId Ttsyussekiw{"Ttsyussekiw"};
    static constexpr ScreenId Tsyukketuw{"Tsyukketuw"};

    // Homeroom documents.
    static constexpr ScreenId Tclasshw{"Tclasshw"};
    static constexpr ScreenId Tshohonw{"Tshohonw"};
    static constexpr ScreenId Ttvsinput3w{"Ttvsinput3w"};

    // The settings program's window.
    static constexpr ScreenId Tsetteiw{"Tsetteiw"};
};

struct entry
{
    static constexpr EntryId windowstart{"windowstart"};
    static constexpr EntryId windowstart2{"windowstart2"};
    static constexpr EntryId windowstarta{"windowstarta"};
    static constexpr EntryId start{"start"};
    static constexpr EntryId Start{"Start"};
    static constexpr EntryId inputkanri{"inputkanri"};
    static constexpr EntryId syuuseikanri{"syuuseikanri"};
    static constexpr EntryId hyoteistart{"hyoteistart"};
    static constexpr EntryId classhstart{"classhstart"};
    static constexpr EntryId shohonstart{"shohonstart"};
};

// A screen and the entry operation its opener calls (empty: none).
struct ScreenEntry
{
    ScreenId screen;
    EntryId entry;

    friend bool operator==(const ScreenEntry &, const ScreenEntry &) = default;
};

} // namespace tvr
