#include "core/lib/settings.h"
#include "platform/atomicwrite.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "settings/settei.h"

#include <QApplication>

// The settings program starts only from the main menu, which passes the
// access word of the program folder's Tavrino.ini as the first argument;
// anything else ends it at once without a word.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() != tvr::Security::read(programFolder).accessWord)
        return 0;

    tvr::setOwnFolder(programFolder);
    QApplication::setApplicationDisplayName(QStringLiteral("環境設定"));
    tvr::setupApplication(app);
    tvr::installJapaneseTranslation(app);

    tvr::QtDialogs dialogs;
    // The same printer list as the main program, so DP names the same printer in both.
    const tvr::PrinterLayer printers(programFolder);
    const std::unique_ptr<tvr::Tsetteiw> window
        = tvr::Tsetteiw::start(programFolder, arguments, dialogs, printers.printers());
    return window ? app.exec() : 0;
}
