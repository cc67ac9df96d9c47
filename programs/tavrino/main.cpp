/*
 * Starts the main program: runTavrino gets the application and registerAllScreens.
 */
#include "core/startup.h"
#include "programs/allscreens/allscreens.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return tvr::runTavrino(app, tvr::registerAllScreens);
}
