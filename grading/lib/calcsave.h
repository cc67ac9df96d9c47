#pragma once

#include "grading/lib/calculation.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The save of the grade-calculation wizard: the results of one evaluation
// slot written into the subject file, row by row into each student's record.
namespace tvr {

// The words one row writes into slot n of its record (per target: the code
// in `marks`, the total in `totals`; per mark also the `ranks` and `testParts`
// words).
struct SavedRow
{
    int recordSlot = 0;
    std::array<qint16, TargetCount> codes{};
    std::array<qint16, TargetCount> totals{};
    std::array<qint16, 2> ranks{};
    std::array<qint16, 2> testParts{};
};

// The stored code of a letter grade: "A" 11, "B" 22, "C" 33, any other text 0.
qint16 letterCode(const QByteArray &text);

// Checks every row and turns it into the words it will write, before anything
// is written: the ticked targets' codes (letters for viewpoints and 3-step
// marks, the step number otherwise), totals, and a relative mark's rank and
// test part (absolute marks store 0 there). Throws tvr::Error naming the
// student when a cell that must be a number is not one or does not fit 16
// bits, or the row's record is not one of classes 1..9.
std::vector<SavedRow> prepareSave(const CalcTable &table, const CalcChoice &choice);

// The calculation's settings as the wizard saves them with its results: the
// lines of its settings file (calcsettings) and that file's path.
struct SettingsLines
{
    QString path;
    QList<QByteArray> lines;
};

// Writes the prepared rows into slot 1..16 of the subject file at path: the
// file is read whole under its lock, each row's record changed in the ticked
// targets' words of the slot only, and written back whole. Records of students
// outside the rows keep their bytes. The settings, when given, are written in
// the same batch: the subject file and the settings file are both new, or
// both as they were. Throws tvr::Error, writing nothing, when the file is not
// a grade's 500 records.
void writeSave(const QString &subjectPath, int slot, const std::vector<SavedRow> &rows, const CalcChoice &choice,
               const std::optional<SettingsLines> &settings = std::nullopt);

} // namespace tvr
