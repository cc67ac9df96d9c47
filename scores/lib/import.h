#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The score import: a CSV file of one test, one daily-score item or one
// evaluation slot of one grade and subject, read, checked line by line and
// matched with the roster. Nothing here writes; importwrite.h does.
//
// The CSV format: CP932, one student a line, no header; fields split at every
// comma, double quotes around a field removed (csvfile::unquote), trailing
// half-width and full-width spaces removed. Names are compared with the
// roster by the characters they read as, not by their bytes.
//   1 組 (1..9), 2 番号 (shown number 1..56), 3 混合番号 (as the roster writes
//   it, "0" for none), 4 姓 (1..16 bytes), 5 名,
//   6..11 A..F (tests, daily scores: empty or a whole number −200..200), or
//   6..12 A..E, 評A, 評B (evaluations: at least one of "A" "B" "C" "1".."10").
// Further fields are ignored, missing ones are empty.
namespace tvr {
class Session;
class TKyoukaRec;
class TMeiboRec;
} // namespace tvr

namespace tvr::scoreimport {

enum class Kind : qint16
{
    Test = 0,
    Daily = 1,
    Evaluation = 2
};

// What the import fills: an item of the subject file (tests 1..15 are items
// 1..15, daily-score items 1..20 are items 16..35) or an evaluation slot
// (periods 1..4, electives 1..12 as slots 5..16).
struct Target
{
    Kind kind = Kind::Test;
    int index = 1; // item 1..35, or evaluation slot 1..16

    // The data-kind radios: RBtest<n> (n 1..35) and RBhyo<n> (n 1..16).
    static Target testRadio(int n);
    static Target evaluationRadio(int n);

    bool isEvaluation() const { return kind == Kind::Evaluation; }
    // An elective slot (5..16): its scope is the elective's members.
    bool isElective() const { return isEvaluation() && index >= 5; }
    int elective() const { return index - 4; }
    // Values a line carries: 6 (A..F) or 7 (A..E, 評A, 評B).
    int valueCount() const { return isEvaluation() ? 7 : 6; }
    // Fields a line carries: 11 or 12.
    int fieldCount() const { return 5 + valueCount(); }
    // Words of the record the import can change: 21 (an item) or 7 (a slot).
    int wordCount() const { return isEvaluation() ? 7 : 21; }
    // Where they lie in the subject record, and their length in bytes (42 or 14).
    int byteOffset() const;
    int byteCount() const { return 2 * wordCount(); }
};

// The choices of the import screen.
struct Choice
{
    int grade = 1;   // 1..3
    int subject = 1; // 1..9
    int column = 1;  // subject column 1 (RBt1) or 2 (RBt2)
    Target target;
    std::array<bool, 9> classInCharge{true, true, true, true, true, true, true, true, true};
    int woman = 31; // first shown girl number
};

// One student slot of the chosen grade as the roster and the subject file hold it.
struct Student
{
    int classNumber = 0;
    int shownNumber = 0;
    QByteArray mixedNo;    // decimal, "0" for none
    QByteArray familyName; // readable CP932
    QByteArray givenName;
    bool enrolled = false;
    // In the import's scope: a class in charge (tests, daily scores, periods;
    // never for slots 450..499), or a member of the elective.
    bool inScope = false;
    // Evaluated in the chosen subject column (always true for electives).
    bool evaluated = false;
    // The chosen item's 21 words (column 1 A..F, total, column 2 A..F, total,
    // combined A..F, total) or the slot's 7 words (viewpoints A..E, marks A, B).
    std::array<qint16, 21> values{};
};

// The whole grade: 500 slots.
struct ImportTable
{
    std::vector<Student> students;
};

// Loads the roster and the subject file of the choice's grade and subject from
// `folder` (the data folder). Throws tvr::Error when either file is missing,
// unreadable or shorter than 500 records.
ImportTable loadImportTable(const QString &folder, const Choice &choice);
// The same from records already read (500 of each).
ImportTable importTableOf(const std::vector<TMeiboRec> &roster, const std::vector<TKyoukaRec> &subject,
                          const Choice &choice);

// Slots 0..449 that the current-data grid lists, in slot order: enrolled and
// in scope, and for items also evaluated in the chosen column.
std::vector<int> listedSlots(const ImportTable &table, const Choice &choice);
// The current-data grid's cells 1..12 of a slot: class, number, mixed number,
// family and given name, then A..F (−200 shown empty) or the seven codes (11,
// 22, 33 as "A", "B", "C", every other code as its number).
QList<QByteArray> currentCells(const Student &student, const Target &target, int column);

// Why a line was refused.
enum class Problem
{
    None,
    Class,        // 組 not a whole number 1..9
    Number,       // 番号 not a whole number 1..56
    FamilyName,   // 姓 empty or above 16 bytes
    NameControl,  // 姓 or 名 holds a control character
    ValueText,    // a value that is not a whole number
    ValueRange,   // a value outside −200..200
    TestSum,      // a test line whose values sum outside −100..100
    NoEvaluation, // no evaluation code in the seven values
    NoStudent,    // the slot lies outside the grade
    MixedNo,      // 混合番号 differs from the roster
    Names,        // 姓 or 名 differs from the roster
    NotEnrolled,
    OutOfScope,   // not a class in charge / not a member of the elective
    NotEvaluated, // not evaluated in the chosen subject column
    LineLength,   // longer than any line of a real file (MaxLineBytes)
};

struct Line
{
    QList<QByteArray> fields; // fields 1..fieldCount, trimmed
    bool accepted = false;    // "○"
    int slot = -1;            // the matched slot (accepted lines)
    Problem problem = Problem::None;
    int problemField = 0; // the value field (6..12) of ValueText/ValueRange
    bool cp932 = true;    // the line is valid CP932 text

    QByteArray field(int n) const { return fields.value(n - 1); }
    // "○" or "×".
    QString mark() const;
    // Why the line is refused, in the system's words (empty for "○").
    QString explanation() const;
};

struct Preview
{
    Target target;
    std::vector<Line> lines;
    int acceptedCount = 0;

    bool canWrite() const { return acceptedCount > 0; }
    // "<n>人のデータをインポートします", or "インポートできるデータがありません".
    QString summary() const;
};

// Splits one line into `count` fields at every comma, each unquoted and its
// trailing spaces removed.
QList<QByteArray> splitFields(const QByteArray &line, int count);
// Drops trailing half-width spaces and full-width spaces "　" (whole characters).
QByteArray trimRight(const QByteArray &text);
// A whole number: optional sign and decimal digits only. Values beyond
// ±1,000,000,000 come back as that bound (they are out of every range).
std::optional<int> parseWhole(const QByteArray &text);
// The evaluation code of a value text: "" → 0, "A" → 11, "B" → 22, "C" → 33,
// "1".."10" → the number; nullopt for any other text.
std::optional<qint16> evaluationCode(const QByteArray &text);

// Checks one line (without matching).
Line checkLine(const QByteArray &text, const Target &target);
// Checks and matches every line of the file.
Preview checkLines(const QList<QByteArray> &lines, const ImportTable &table, const Choice &choice);
// A line longer than any line of a real file is refused as a line.
constexpr int MaxLineBytes = 1024;
// Reads the CSV file's lines (CR LF, CR or LF); throws tvr::Error when it
// cannot be read or is saved as UTF-8 or is larger than csvfile::MaxBytes (csvfile::load).
QList<QByteArray> readLines(const QString &path);

// Whether the session lets the import write into the choice's grade, subject
// and column. Through "インポート" (administration): a grade the session
// administers, any subject (the administrator: every grade). Through
// "素点・評定の読み込み": only the session's own grade and subject, and for
// tests and daily scores its own column. Throws tvr::Error when the session
// lacks a line it needs.
bool sessionAllows(const Session &session, bool administration, const Choice &choice);
// The refusal when it does not.
QString notAllowedMessage();

// The slot of class c and shown number n as the import computes it:
// (c − 1) × 50 + n − 1 for n ≤ 25, else (c − 1) × 50 + 25 + n − woman.
int importSlot(int cls, int shown, int woman);

} // namespace tvr::scoreimport
