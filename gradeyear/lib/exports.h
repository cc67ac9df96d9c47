#pragma once

#include "gradeyear/lib/resultfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// The two CSV exports of a processed grade test, into the program folder's
// data/exp: the students' values, ranks and deviation values, and the grade's
// statistics. CP932, cells joined by "," without quoting, lines ending CR LF.
namespace tvr {

class TMeiboRec;

namespace gradeexport {

// program folder + "data/exp/2年ﾃｽﾄ12.csv" / "data/exp/2年結果ﾃｽﾄ12.csv".
QString dataExportPath(const QString &folder, int grade, int test);
QString resultExportPath(const QString &folder, int grade, int test);

// A whole number, or "" for a negative value.
QByteArray wholeCell(int v);
// Tenths "65.3", "0.5", "100.0" cut to five characters, or "" for a negative value.
QByteArray tenthsCell(int v);

// Header and 450 lines, one per slot: class, shown number (girls from
// `woman`), mixed number, family and given name, then value, rank and
// deviation of columns 0..8, 12, 9, 10, 11. roster and results hold at
// least 450 records.
QList<QByteArray> dataExportLines(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results,
                                  int woman);
// Header and 53 statistics rows.
QList<QByteArray> resultExportLines(const std::vector<TKekkaRec> &results);

// Read the roster and result file and write the export whole. Throws
// tvr::Error before writing when a file is missing or short or the folder
// data/exp is missing; a file that cannot be replaced keeps its content.
void exportData(const QString &folder, int grade, int test, int woman);
void exportResults(const QString &folder, int grade, int test);

} // namespace gradeexport
} // namespace tvr
