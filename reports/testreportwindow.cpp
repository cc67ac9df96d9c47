/*
 * Holds what the report sub-windows share. startTest fixes the grade, the test and the first girl
 * number from the settings, and it resets the class boxes. readTestFiles and choosePrinter then
 * print from that state. leave and closeEvent decide how the window goes away.
 */
#include "reports/testreportwindow.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>

namespace tvr {

TestReportWindow::TestReportWindow(AppContext &context, ScreenId name, QWidget *parent)
    : QWidget(parent, ScreenWindowFlags), m_context(context), m_name(name)
{
}

void TestReportWindow::startTest(const GradeTestChoice &chosen, const QString &what)
{
    gradeNo = chosen.grade;
    testNo = chosen.test;
    // With test 0 the earlier testName is kept, so the title still shows the last name taken.
    if (testNo)
        testName = chosen.testName;
    setWindowTitle(testName + what);
    for (QCheckBox *box : classBoxes)
        box->setChecked(false);
    const Settings settings = Settings::in(m_context.programFolder);
    womanFirst = settings.woman();
    // When no grade is chosen there are 0 classes and every box is hidden. With 4 classes only
    // CheckBox1..CheckBox4 show.
    const int classes = gradeNo ? settings.classCount(gradeNo) : 0;
    for (int k = 1; k <= 9; ++k)
        classBoxes[size_t(k - 1)]->setVisible(classes >= k);
}

TestFiles TestReportWindow::readTestFiles() const
{
    return tvr::readTestFiles(m_context.programFolder, {gradeNo, testNo, testName});
}

PrintDevice &TestReportWindow::choosePrinter(const QComboBox *printers)
{
    // The check comes before any selection, so nothing changes when there is no device.
    if (!m_context.printing || !m_context.printing->device())
        throw Error(QStringLiteral("プリンタが選択されていません"));
    // The printer first, so its own paper gets the set-up that follows.
    if (m_context.printers)
        m_context.printers->select(printers->currentIndex());
    return *m_context.printing->device();
}

void TestReportWindow::leave()
{
    // Only the instance registered under this screen name returns through the registry. Any other
    // instance just closes.
    if (m_context.windows->find(m_name) == this)
        m_context.windows->leave(this);
    else
        close();
}

// The close is accepted only while windows->closing() returns true.
void TestReportWindow::closeEvent(QCloseEvent *event) { event->setAccepted(m_context.windows->closing()); }

} // namespace tvr
