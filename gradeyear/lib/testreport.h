#pragma once

#include "core/lib/records.h"
#include "gradeyear/lib/resultfile.h"

#include <QString>

#include <vector>

namespace tvr {

// The grade (1..3) and test (1..15) the grade-year screen has chosen, 0 for
// none, and the test's name: what its report screens print.
struct GradeTestChoice
{
    int grade = 0;
    int test = 0;
    QString testName;
};

// What a report of the chosen test prints from: the test's result file and
// the grade's roster (its shown slots), each read whole, so a missing or
// short file stops the report before any page.
struct TestFiles
{
    std::vector<TKekkaRec> results;
    std::vector<TMeiboRec> roster;
};

// The files of the chosen grade and test in programFolder. Throws tvr::Error
// when no grade and test are chosen or a file is missing or short.
TestFiles readTestFiles(const QString &programFolder, const GradeTestChoice &chosen);

// A report screen of the grade-year screen (the class result lists, the
// result sheets): a sub-window that the grade-year screen opens by its name
// and hands the grade and test chosen there, at every opening.
class GradeTestReport
{
public:
    virtual void windowstart(const GradeTestChoice &chosen) = 0;

protected:
    ~GradeTestReport() = default;
};

} // namespace tvr
