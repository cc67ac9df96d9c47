#pragma once

#include <QString>

namespace tvr {

// The grade (1..3) and test (1..15) the grade-year screen has chosen, 0 for
// none, and the test's name: what its report screens print.
struct GradeTestChoice
{
    int grade = 0;
    int test = 0;
    QString testName;
};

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
