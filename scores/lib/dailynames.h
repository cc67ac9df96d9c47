#pragma once

#include "core/lib/slots.h"

#include <QByteArray>
#include <QString>

#include <array>

// The names of a teacher's twenty daily-score items, kept in the teacher's
// record of the teacher master (string[14] each).
namespace tvr {

using DailyNames = std::array<QByteArray, DailyItemCount>;

// The names of teacher number 1..61 from the program folder's teacher master.
// Throws tvr::Error for a number outside 1..61, a missing or short file.
DailyNames readDailyItemNames(const QString &programFolder, int teacherNo);

// The bytes the editor's texts save: a name left as it was read keeps its
// stored bytes; any other text is encoded strictly. Throws tvr::Error naming
// "平常点名" for a character CP932 lacks, before anything is written.
DailyNames dailyNameBytes(const std::array<QString, DailyItemCount> &shown, const DailyNames &stored);

// Writes the names (each cut to 14 bytes at a whole character; an empty name
// stays empty) into record teacherNo − 1 and leaves every other field and
// record as it was. In client mode the data folder's teacher master and the
// program folder's copy change together, all or none. Throws tvr::Error.
void saveDailyItemNames(const QString &programFolder, const QString &dataFolder, bool clientMode, int teacherNo,
                        const DailyNames &names);

} // namespace tvr
