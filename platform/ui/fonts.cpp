#include "platform/ui/fonts.h"

#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFont>

namespace tvr {

void installFontSubstitutions()
{
    const struct { const char *name; const char *installed; } map[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
    };
    for (const auto &m : map) {
        const QString name = QString::fromUtf8(m.name);
        const QString installed = QString::fromLatin1(m.installed);
        if (!QFont::substitutes(name).contains(installed, Qt::CaseInsensitive))
            QFont::insertSubstitution(name, installed);
    }
}

void setupApplication(QApplication &app)
{
    installFontSubstitutions();
    installJapaneseTranslation(app);
}

} // namespace tvr
