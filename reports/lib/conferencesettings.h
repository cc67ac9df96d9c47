#pragma once

#include <QString>

#include <array>

// The conference-sheet settings kept per grade in the program folder's
// data/khyo<g>.ini: the title, the figures of a test cell, the tests of the
// ten test rows, the marks of the eight evaluation rows and which blocks and
// columns print.
namespace tvr {

constexpr int FigurePositions = 5; // figures of a test cell
constexpr int ConferenceTestRows = 10;
constexpr int ConferenceMarkRows = 8;
constexpr int AttendanceItems = 4;
constexpr int NoItem = -1; // a list with no item chosen

// Item counts of the lists: "なし" and the five figures; "なし" and tests
// 1..16; "なし" and the eight marks.
constexpr int FigureItems = 6;
constexpr int TestItems = 17;
constexpr int MarkItems = 9;

struct ConferenceSettings
{
    QString title = QStringLiteral("＊学期懇談資料");                     // Title/name
    std::array<int, FigurePositions> figures{};                           // Inji/testpn1..5: item or NoItem
    std::array<int, ConferenceTestRows> tests{};                          // Test/NamNo1..10
    bool averages = true;                                                 // Test/Syori: averages, else totals
    bool fromAllSubjects = true;                                          // Test/heikei
    std::array<int, ConferenceMarkRows> marks{};                          // Hyoutei/NamNo1..8
    bool printEvaluations = true;                                         // Hyoutei/Inji
    bool sum9 = true;                                                     // Hyoutei/9kei
    bool sum5 = true;                                                     // Hyoutei/5kei
    bool sum4 = true;                                                     // Hyoutei/4kei
    bool weighted = true;                                                 // Hyoutei/Nkei
    bool careerWish = true;                                               // Sinro/Inji: kept, prints nothing
    bool remarks = true;                                                  // Toukei/Inji (and Bikou/Bikou)
    std::array<bool, AttendanceItems> attendance{true, true, true, true}; // Toukei/First..All
};

// P + "data/khyo<g>.ini" for grade 1..3.
QString conferenceSettingsPath(const QString &programFolder, int grade);

// Reads the file; a missing file gives every default. Integers: missing,
// empty or not a number gives 0 ("なし"); a number outside its list gives
// NoItem. Flags ("t"/"f"): exactly "t" is set, any other text is not, a
// missing key is set. Booleans: an integer other than 0 is true, 0 false,
// anything else the default (true).
ConferenceSettings readConferenceSettings(const QString &path);

// Writes every key in the file's order: Title, Inji, Test, Hyoutei, Sinro,
// Toukei, Test/Syori, Bikou, the four sums, Test/heikei (so a new file's
// sections stand Title, Inji, Test, Hyoutei, Sinro, Toukei, Bikou), and
// replaces the file once with all of them: a save stopped on the way leaves
// the settings as they were. NoItem is written "-1". Throws tvr::Error when
// the file cannot be written; the file then stays as it was.
void writeConferenceSettings(const QString &path, const ConferenceSettings &settings);

} // namespace tvr
