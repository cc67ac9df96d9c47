#pragma once

#include <QString>

#include <array>
#include <optional>

// The single settings that the settings program edits tab by tab, as its
// controls show them, read from and written to one Tavrino.ini. Reading
// never fails: a missing key gives its default and a value out of range is
// held at the nearer bound.
namespace tvr {

class IniFile;

struct SetteiValues
{
    std::array<QString, 15> testNames;               // Testname/No01..No15
    std::array<int, 3> classCounts{};                // Basic/ClassFirst..ClassThird, 0..9
    int woman = 31;                                  // Basic/Woman, 26..74
    std::array<QString, 4> periodNames;              // Hyoutei/Hyo1name..Hyo4name
    std::array<QString, 3> markANames;               // Hyoutei/Aname, Aname2, Aname3
    std::array<QString, 3> markBNames;               // Hyoutei/Bname, Bname2, Bname3
    std::array<int, 9> subjectWeights{};             // Hyoutei/1..9, 0..10
    std::array<QString, 18> columnNames;             // Kyoukaname/koku1..gika2
    std::array<bool, 3> grades{};                    // Basic/First..Third: 1 ticked
    std::array<int, 10> tenStepShares{};             // Hyoutei/A10..A01, 0..450
    std::array<int, 5> fiveStepShares{};             // Hyoutei/B05..B01, 0..450
    int gyoukan = 50;                                // Insatu/Gyoukan, 40..52
    int minutes = 10;                                // End/Time shown in minutes, 1..60
    int kyoukakan = 85;                              // Insatu/Kyoukakan, 50..150
    int dtest = 1;                                   // Basic/DTest, 1..15; 0 = none selected
    int dsort = 0;                                   // Basic/DSort: 0 or 1
    std::array<std::array<int, 11>, 3> schoolDays{}; // Basic/<g><mm>g, 0..30
    int printx = 0, printy = 0;                      // Basic/Printgx, Printgy in 1/10 mm, -100..100
    bool classno = true;                             // Basic/classno
    int dp = 0;                                      // Insatu/DP; -1 when no printer is chosen
};

// Why a text typed for a field cannot be stored, or nullopt when it can: a
// line break, a character Shift-JIS lacks, or more than maxBytes bytes
// (maxBytes < 0: no limit). The message names the field.
std::optional<QString> textProblem(const QString &text, int maxBytes, const QString &field);

// The idle time in minutes as shown: seconds / 60 rounded half to even, held within 1..60.
int minutesOfTime(int seconds);
// A print offset in 1/360 inch shown in 1/10 mm (× 704 / 1000, rounded half
// to even, held within -100..100), and back (× 1000 / 704).
int offsetShown(int stored);
int offsetStored(int shown);
// The term totals of one grade's eleven months (April..July, September..
// December, January..March) and the year.
std::array<int, 4> termTotals(const std::array<int, 11> &days);

// Reads every value; dpDefault is the printer index a missing DP gives.
SetteiValues readSettei(const IniFile &ini, int dpDefault = 0);

// Why the first text that cannot be stored cannot be (a line break, a
// character Shift-JIS lacks, or more bytes than its field allows: test names
// 12, column, period and mark names 6), naming the field; nullopt when every
// text can be stored.
std::optional<QString> setteiProblem(const SetteiValues &values);

// Writes every value, DTest only when one is selected. Every text is checked
// first: a text that cannot be stored throws tvr::Error with its problem, and
// nothing is written.
void writeSettei(IniFile &ini, const SetteiValues &values);

} // namespace tvr
