/*
 * Loads the result file and the roster of the chosen grade and test for a report, refusing a
 * choice without a grade or test before any file is read.
 */
#include "gradeyear/lib/testreport.h"

#include "core/lib/slots.h"
#include "platform/error.h"

namespace tvr {

TestFiles readTestFiles(const QString &programFolder, const GradeTestChoice &chosen)
{
    if (chosen.grade < 1 || chosen.test < 1)
        throw Error(QStringLiteral("学年とテストが選択されていません"));
    TestFiles files;
    files.results = result::readResultFile(result::resultPath(programFolder, chosen.grade, chosen.test));
    files.roster = readRoster(rosterPath(programFolder, chosen.grade), ShownSlots);
    return files;
}

} // namespace tvr
