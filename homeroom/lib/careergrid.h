#pragma once

#include "homeroom/lib/careercolumns.h"
#include "homeroom/lib/careerfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The career grid of the career-data screen as plain rows of 85 texts (its
// columns in careercolumns.h): what typing and double-clicks do to a row, the
// heading sort and the CSV export lines.
namespace tvr::career {

// The character of a type code ("1" 専, "12" 併, "2" 公, "3" 修, "4" 就, "5" 他),
// or nullopt for any other text (empty included).
std::optional<QString> typeChar(const QString &code);

// Fills the school names and type characters of a loaded row from its codes.
void fillNames(QStringList &row, const PickLists &lists);
// After the text of cell `column` changed by typing: a code column's name, a
// type code's character ("" for an empty code; kept for an unknown one).
void typed(QStringList &row, int column, const PickLists &lists);
// Picking list row `pick` of the private (or public) list while `column` is
// clicked: sets the code and its name. False when the column is neither a
// code column of that list nor its name column.
bool picked(QStringList &row, int column, const PickRow &pick, bool privateList);
// A double-click on a result or type character cell: results cycle
// "" -> "○" -> "×" -> ""; type characters "" -> 専 -> 併 -> 公 -> 修 -> 就 -> 他 -> ""
// with the code beside them. Any other text becomes empty. False for other columns.
bool cycled(QStringList &row, int column);

// The sort key of a row for a double-click on heading h (a sorting column).
QByteArray sortKey(const QStringList &row, int h);
// Sorts rows in ascending order of their keys in column `keyColumn`, compared
// as CP932 bytes, unsigned: the quicksort of whole rows the screen has always
// used, so rows with equal keys end as it leaves them.
void sortRows(QList<QStringList> &rows, int keyColumn);
// Writes the keys of heading h into column 79 and sorts. False (nothing
// changes) when h does not sort.
bool sortBy(QList<QStringList> &rows, int h);

// The lines of the CSV export: the heading row and every row, each the texts of
// columns 0..78 and 80..83, every one followed by a comma.
QStringList csvLines(const QStringList &headings, const QList<QStringList> &rows);
// Program folder + "data/exp/Sinro" + class + "組.csv".
QString csvPath(const QString &programFolder, int cls);

} // namespace tvr::career
