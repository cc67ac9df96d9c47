#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

// One QApplication for every test executable (widget tests need it; plain
// tests do not mind), with the program's font mapping, so that what tests
// measure, show and write to PDF is drawn in the fonts the program uses.
// Tests run offscreen unless told otherwise. A question of scripted dialogs
// that no queued answer fits fails the running test, and the other tests
// still run.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tvr::installFontSubstitutions();
    tvr::ScriptedDialogs::setDefaultFailureHandler(
        [](const QString &problem) { ADD_FAILURE() << problem.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
