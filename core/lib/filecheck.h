#pragma once

#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "platform/atomicwrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Creation of the data folders and data files of a stand-alone installation,
// and conversion of older layouts. Every whole file is built in memory and
// written through the whole-file writer (temporary file, then rename), so a
// start that stops half-way leaves no half file and the next start makes it
// again.
namespace tvr {

// What one filecheck run wrote, as paths relative to the program folder
// ("data/first/tvr11.dat"), in the order written.
struct FileCheckResult
{
    QStringList createdFolders;
    QStringList createdFiles;
    QStringList convertedRosters;
};

// The data folders of a program folder, parents first: data, data/first,
// data/second, data/third, data/exp, data/class, data/teacher.
QStringList dataFolders();

// At every start, before anything is written: deletes the program's own
// temporaries (isOwnTemporaryName) that a stopped run left in the program
// folder and its data folders, and in the data folder and its data folders
// when that is another folder (client mode), last changed over a minute ago
// on the clock of the folder they lie in (a PC writing one right now is left
// alone, whatever the clocks of the PCs say). Returns how many were deleted.
int cleanLeftTemporaries(const QString &programFolder, const QString &dataFolder);

// At every start, before any data file is read or copied: finishes the saves
// of several files that a stopped run left half done (finishLeftBatches) in
// the same folders, so each such save is whole. Returns what was done: the
// files whose save could not be finished (tried again at the next start) and
// the journals set aside, which the start reports once.
LeftBatches finishLeftSaves(const QString &programFolder, const QString &dataFolder);

// Creates every missing folder and data file under programFolder and converts
// old rosters, in this order: the folders data, data/first, data/second,
// data/third, data/exp, data/class, data/teacher; the 27 subject files
// (tvr11, tvr21, tvr31, tvr12, ... tvr39); the three rosters (a 96,000-byte
// roster, or a tvr<g>.old left by an interrupted conversion, is converted; a
// roster of any other size is left alone); the attendance summaries; the 33
// monthly attendance files (week 1 from the summary); the teacher master
// (passwords from `security`). A file that exists is never rewritten; a
// 96,000-byte roster beside a tvr<g>.old is refused and both are kept.
// Throws tvr::Error at the first folder or file that cannot be made; what was
// completed before stays.
FileCheckResult filecheck(const QString &programFolder, const Security &security);

// Sets the 322 words at bytes 4..647 of a subject record (the reserved words
// and every test value) to −200.
void tvrmake(Record &subjectRecord);
// The 1,032,000 bytes of a new subject file of grade g: slot order, each
// record the template with grade, class and stored number.
QByteArray subjectFileBytes(int grade);

// The 174,000 bytes of a new roster of grade g (500 template records).
QByteArray seimake(int grade);
// A roster converted from the old 192-byte layout: record i is record i of
// newRoster with bytes 0..3, names (scrambled), sex, enrolled flag and flags
// 216..347 taken from record i of oldRoster, real names empty. Throws
// tvr::Error unless the rosters hold 500 records of their layouts.
QByteArray seichenge(const QByteArray &newRoster, const QByteArray &oldRoster);

// One all-zero attendance summary record.
TSyukketuRec makesfile();
// Monthly attendance record of month m (1..11) from a summary record: week 1,
// categories 1..7 are the month's totals of categories 1..7; the rest 0.
TSyussekiRec makesmfile(const TSyukketuRec &summary, int month);

// A new teacher record with teacher number teacherNo (1..61) and the new-record password.
TSenseiRec allsaverecord(int teacherNo, const Security &security);
// The 25,315 bytes of a new teacher master: 61 new records, record 0 the
// administrator, record 60 the bulk-entry profile.
QByteArray teacherMasterBytes(const Security &security);

// folder + grade folder + "/" + stem + ".old": where a roster of the old
// layout waits while it is converted.
QString oldRosterPath(const QString &folder, int grade);

} // namespace tvr
