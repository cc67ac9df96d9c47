#include "core/lib/settings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "settings/settei.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

// The settings program starts only from the main menu, which passes the
// access word of the program folder's Tavrino.ini as the first argument;
// anything else ends it at once without a word.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.at(1) != tvr::Security::read(programFolder).accessWord)
        return 0;

    QApplication::setApplicationDisplayName(QStringLiteral("環境設定"));
    tvr::setupApplication(app);
    tvr::installJapaneseTranslation(app);

    tvr::QtDialogs dialogs;
    // The same printer list as the main program, so DP names the same printer in both.
    const tvr::PrinterLayer printers(programFolder);
    tvr::Tsetteiw window(programFolder, dialogs, printers.printers());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
