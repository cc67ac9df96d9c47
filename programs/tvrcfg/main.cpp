#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/ui/fonts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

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

    QWidget window(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
    window.setObjectName(tvr::screen::Tsetteiw);
    window.setWindowTitle(QStringLiteral("設定"));
    window.setFixedSize(459, 407);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("設定"), &window), 0, Qt::AlignCenter);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
