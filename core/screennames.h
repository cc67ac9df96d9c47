#pragma once

#include <QLatin1String>
#include <QString>

// The class names of the program's windows and the names of their entry
// operations, written once: menus, registrations, handlers and tests use these
// constants, so a misspelt name does not compile (and a misspelt value here
// fails the test that every screen a menu opens is registered).
//
//   windows.add(screen::Tinputwindow, ...);
//   windows.addEntry<Tinputwindow>(screen::Tinputwindow, entry::windowstart, ...);
//   windows.openNamed(screen::Tinputwindow, this, entry::windowstart);
namespace tvr {

namespace screen {

// Start-up and the main menu.
inline constexpr QLatin1String Tmain{"Tmain"};
inline constexpr QLatin1String Twaitingw{"Twaitingw"};
inline constexpr QLatin1String Tsentakuw{"Tsentakuw"};
inline constexpr QLatin1String Topeningw{"Topeningw"};
inline constexpr QLatin1String Tlogcheckw{"Tlogcheckw"};
inline constexpr QLatin1String Ttmenuw{"Ttmenuw"};
inline constexpr QLatin1String Tkanriw{"Tkanriw"};
inline constexpr QLatin1String Tsenseit{"Tsenseit"};

// Rosters.
inline constexpr QLatin1String Tmeibo{"Tmeibo"};
inline constexpr QLatin1String Tnewrec{"Tnewrec"};
inline constexpr QLatin1String Tmeihyow{"Tmeihyow"};
inline constexpr QLatin1String Tbunruiw{"Tbunruiw"};

// Scores.
inline constexpr QLatin1String Tinputwindow{"Tinputwindow"};
inline constexpr QLatin1String Theijyow{"Theijyow"};
inline constexpr QLatin1String Ttvspeechsw{"Ttvspeechsw"};
inline constexpr QLatin1String Tncheckw{"Tncheckw"};
inline constexpr QLatin1String Tinportw{"Tinportw"};

// Grading and its check.
inline constexpr QLatin1String THyoteiw{"THyoteiw"};
inline constexpr QLatin1String Tkanrichw{"Tkanrichw"};

// Review: the screen, its per-student view (made at start-up), its print
// option windows and its read-aloud window.
inline constexpr QLatin1String Tsyuuseiw{"Tsyuuseiw"};
inline constexpr QLatin1String Tsyuuseikw{"Tsyuuseikw"};
inline constexpr QLatin1String TsyuuseiIw{"TsyuuseiIw"};
inline constexpr QLatin1String TsyuuseiPw{"TsyuuseiPw"};
inline constexpr QLatin1String Ttvspeechhw{"Ttvspeechhw"};

// Grade-year tests and their reports.
inline constexpr QLatin1String Tgsyoriw{"Tgsyoriw"};
inline constexpr QLatin1String Tpsetteiw{"Tpsetteiw"};
inline constexpr QLatin1String Tgichiranw{"Tgichiranw"};
inline constexpr QLatin1String Tgkohyouw{"Tgkohyouw"};
inline constexpr QLatin1String Tgkimatuw{"Tgkimatuw"};

// Attendance.
inline constexpr QLatin1String Ttsyussekiw{"Ttsyussekiw"};
inline constexpr QLatin1String Tsyukketuw{"Tsyukketuw"};

// Homeroom documents.
inline constexpr QLatin1String Tclasshw{"Tclasshw"};
inline constexpr QLatin1String Tshohonw{"Tshohonw"};
inline constexpr QLatin1String Ttvsinput3w{"Ttvsinput3w"};

// The settings program's window.
inline constexpr QLatin1String Tsetteiw{"Tsetteiw"};

} // namespace screen

namespace entry {

inline constexpr QLatin1String windowstart{"windowstart"};
inline constexpr QLatin1String windowstart2{"windowstart2"};
inline constexpr QLatin1String windowstarta{"windowstarta"};
inline constexpr QLatin1String start{"start"};
inline constexpr QLatin1String Start{"Start"};
inline constexpr QLatin1String inputkanri{"inputkanri"};
inline constexpr QLatin1String syuuseikanri{"syuuseikanri"};
inline constexpr QLatin1String hyoteistart{"hyoteistart"};
inline constexpr QLatin1String classhstart{"classhstart"};
inline constexpr QLatin1String shohonstart{"shohonstart"};

} // namespace entry

// A screen and the entry operation its opener calls (empty: none).
struct ScreenEntry
{
    QString screen;
    QString entry;

    friend bool operator==(const ScreenEntry &, const ScreenEntry &) = default;
};

} // namespace tvr
