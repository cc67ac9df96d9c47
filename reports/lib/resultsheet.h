#pragma once

#include <QByteArray>

#include <array>
#include <optional>
#include <vector>

// Individual result sheets of a processed test: one student's strip of
// scores, group totals and averages, ranks, deviation values and the grade's
// averages. Seven sheets share an A4 portrait page, or a sheet heads a page
// of its own with frequency panels, boxes for reflections and a graph.
// Page units are 1/360 inch; every x is moved right by the binding offset
// (80, 40 or 0), except the school name's.
namespace tvr {

class Printing;
class TKekkaRec;
class TMeiboRec;

namespace resultsheet {

enum Group
{
    Three, // 国 数 英
    Five,  // + 社 理
    All    // all nine
};

struct Options
{
    bool ranks = false;                             // 席次 row
    bool deviations = false;                        // 偏差値 row
    std::array<bool, 3> groups{false, true, false}; // ３教科, ５教科, 全教科 columns
    bool mixedNumber = false;                       // 混合番号 instead of the attendance number
    int binding = 80;                               // x offset of every figure
    bool averagesFromStudents = true;               // RBh1; false: from the subject averages (RBh2)
    bool averageTotals = false;                     // RBk2: group figures as totals, else averages
    bool classno = true;                            // class labels as digits, else "A".."I"
    int woman = 31;                                 // first girl number
};

// Ticked groups, 0..3; the frame ends at x 1370 + 170 × this.
int groupCount(const Options &options);

// Cell texts; a negative value gives "".
QByteArray wholeText(int v);    // 80 → "80"
QByteArray tenthsText(int v);   // 653 → "65.3"
QByteArray roundedTenth(int v); // 553 → "55", 555 → "56", 565 → "56"
// The sum of the group's values above 0 and two spaces; "" when all are negative.
QByteArray groupTotal(const TKekkaRec &student, Group group);
// Family and given name: joined directly when both are longer than 2 bytes,
// with four spaces when both are shorter than 3, else with two.
QByteArray sheetName(const QByteArray &family, const QByteArray &given);

// The average row: subjects 0..8 and the three groups, from statistics
// record 450 (and 455 for a girl's subject by sex, by the options record 459).
struct AverageRow
{
    std::array<QByteArray, 9> subjects;
    std::array<QByteArray, 3> groups;
};
AverageRow heikinset(const std::vector<TKekkaRec> &results, const TMeiboRec &student, const Options &options);

// What the graph of a one-a-page sheet takes from the sheet just drawn:
// the student's scores and the average row's subject texts.
struct GraphTexts
{
    std::array<QByteArray, 9> scores;
    std::array<QByteArray, 9> averages;
};

// The sheet of a student at sheet position 0..6 (y moved down 550 a
// position); nothing is drawn for a roster record that is not enrolled.
// results holds the whole result file (551 records).
GraphTexts kohyouprint(Printing &printing, const QByteArray &testName, const Options &options, int position,
                       const TMeiboRec &student, const TKekkaRec &record, const std::vector<TKekkaRec> &results);

// A page of seven sheets: places j of a class (0..49) in one print job.
struct SevenPage
{
    int cls = 1;
    int first = 0; // place of frame 0
    int count = 7; // 7 or 4
};
// The pages of class 1..9: eight groups of places (boys 0..6, 7..13,
// 14..20, 21..24, girls 25..31, ...), without those whose roster records are
// all marked not enrolled ('f').
std::vector<SevenPage> sevenPages(int cls, const std::vector<TMeiboRec> &roster);
// Seven frames, then the sheet of each place of the page. The caller begins
// and ends the job. roster and results hold the grade's records.
void drawSevenPage(Printing &printing, const QByteArray &testName, const Options &options, const SevenPage &page,
                   const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results);

enum class Graph
{
    None,       // 印刷しない
    Scores,     // 素点で印刷
    Differences // 平均点で印刷
};

struct PageOptions
{
    bool panels = true;       // 度数分布を印刷
    bool mergeLowest = false; // 0～20点を１つにまとめる
    bool reflections = true;  // 生徒の反省欄
    bool parents = true;      // 保護者記入欄
    Graph graph = Graph::None;
};

// Result columns 0..8 processed in the test (option above 0 in record 459).
std::vector<int> graphSubjects(const TKekkaRec &options);
// x of subject i of n on the graph, 0..600; a single subject stands in the middle.
int graphX(int i, int n);

// The one-a-page sheet of roster slot 0..449: school name, frame, sheet,
// panels, reflection boxes and graph. The caller begins and ends the job.
void drawStudentPage(Printing &printing, const QByteArray &schoolName, const QByteArray &testName,
                     const Options &options, const PageOptions &page, int slot, const std::vector<TMeiboRec> &roster,
                     const std::vector<TKekkaRec> &results);

// The student list entry of a roster record: class label, "組 ", family and given name.
QByteArray listEntry(const TMeiboRec &student, bool classno);

// The slot a typed list text names: its first byte the class label ("1".."9",
// or "A".."I" without digits), the name from its fifth byte. None when the
// label is not a class 1..9 or no roster record of that class has the name
// (an empty name names no one); Many when several do.
struct Choice
{
    enum Kind
    {
        BadClass,
        None,
        One,
        Many
    } kind
        = None;
    int slot = -1;
};
Choice chooseStudent(const QByteArray &text, bool classno, const std::vector<TMeiboRec> &roster);

} // namespace resultsheet
} // namespace tvr
