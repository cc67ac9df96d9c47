#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// The roster CSV of a grade: CP932, one student a line, seven fields split at
// every comma: 組, 番号, 混合番号, 姓, 名, ふりがな(姓), ふりがな(名). Double
// quotes a spreadsheet puts around a field are removed (csvfile::unquote).
namespace tvr {

constexpr int RosterCsvRows = 451; // lines read; later lines are ignored
constexpr int RosterCsvFields = 7;

// One line's seven fields as text (the import grid's columns 1..7).
using RosterCsvLine = std::array<QString, RosterCsvFields>;
// The same fields as the file's bytes.
using RosterCsvBytes = std::array<QByteArray, RosterCsvFields>;

// The first 451 lines split at every comma, each field unquoted: missing
// fields empty, fields after the seventh dropped, spaces kept. Always 451
// entries (lines the file lacks are empty).
std::vector<RosterCsvBytes> splitRosterCsvBytes(const QList<QByteArray> &lines);
// The same decoded from CP932; a byte that is not CP932 text becomes U+FFFD,
// which the row check refuses.
std::vector<RosterCsvLine> splitRosterCsv(const QList<QByteArray> &lines);
RosterCsvLine decodeRosterLine(const RosterCsvBytes &fields);

// What a line that passed writes into its roster slot (names as CP932 bytes).
struct ImportedStudent
{
    int slot = -1;
    int mixedNo = 0;
    QByteArray familyName, givenName, familyKana, givenKana;
};

struct RosterRowCheck
{
    bool ok = false;         // "○" when true, else "×"
    QString reason;          // why "×": each failing field, joined by "、"
    ImportedStudent student; // meaningful when ok
};

// The row check of one line with `Woman` (26..74): class 1..9, shown number
// 1..56 that names a place of the class (a boy 1..25 or a girl
// Woman..Woman+24), mixed number 1..50 (half-width digits), names 1..8 bytes
// and readings 1..12 bytes of CP932 text without control characters.
// `source`, when given, holds the fields as the file had them: a name that
// still reads as its source keeps the source's bytes (CP932 has two codes for
// some characters, 﨑 ED 95 and FA B1, and the file's code is the one kept).
RosterRowCheck checkRosterLine(const RosterCsvLine &line, int woman, const RosterCsvBytes *source = nullptr);
std::vector<RosterRowCheck> checkRosterLines(const std::vector<RosterCsvLine> &lines, int woman,
                                             const std::vector<RosterCsvBytes> &sources = {});
// The check before a write: a row passes only when its mark reads "○" now
// (marked[i]) and its cells pass the row check as they stand. A typed "○" on a
// bad row does not let it through; a "×" keeps its row out.
std::vector<RosterRowCheck> checkMarkedRosterLines(const std::vector<RosterCsvLine> &lines,
                                                   const std::vector<bool> &marked, int woman,
                                                   const std::vector<RosterCsvBytes> &sources = {});

// "○" or "×".
QString rowMark(bool ok);
// The number of rows that passed.
int passedRows(const std::vector<RosterRowCheck> &checks);

// Writes a new roster of grade 1..3 at path (500 creation templates), whole,
// through a temporary file renamed over the old one. Throws tvr::Error.
void createRosterFile(const QString &path, int grade);

// Writes the students of the passed rows, in row order (a later row for the
// same slot wins), into the roster at path: mixedNo, the four names and
// enrolled 't'; every other byte as it was. The file is read whole and written
// whole, so on a tvr::Error nothing is changed; with no passed row the file is
// only read. Returns the number of rows written.
int importStudents(const QString &path, const std::vector<RosterRowCheck> &checks);

} // namespace tvr
