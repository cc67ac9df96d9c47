#pragma once

#include "core/lib/records.h"
#include "gradeyear/lib/resultfile.h"
#include "gradeyear/lib/testreport.h"
#include "platform/ui/screenid.h"

#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;

namespace tvr {

struct AppContext;
class PrintDevice;

// What the class result lists and the result sheets share: a sub-window of
// the grade-year screen that prints from the chosen test's result file and
// the grade's roster, for the ticked boxes of the grade's classes.
class TestReportWindow : public QWidget, public GradeTestReport
{
    Q_OBJECT
public:
    std::array<QCheckBox *, 9> classBoxes{}; // CheckBox1 .. CheckBox9

protected:
    TestReportWindow(AppContext &context, ScreenId name, QWidget *parent);

    // What every opening does first: takes the chosen grade and test and,
    // when a test is chosen, its name; titles the window with the test name
    // followed by `what`; unticks the class boxes and shows those of the
    // grade's classes.
    void startTest(const GradeTestChoice &chosen, const QString &what);

    // The files of the grade and test taken at the opening (readTestFiles).
    TestFiles readTestFiles() const;

    // Makes the printer chosen in `printers` current and returns the device.
    // Throws tvr::Error when there is nothing to print on.
    PrintDevice &choosePrinter(const QComboBox *printers);

    // Back to the grade-year screen ("学年成績処理に戻る").
    void leave();
    // No close box: left only through leave().
    void closeEvent(QCloseEvent *event) override;

    AppContext &m_context;
    int gradeNo = 0;
    int testNo = 0;
    QString testName;
    int womanFirst = 31;

private:
    ScreenId m_name;
};

} // namespace tvr
