/*
 * Prepares the application's look before the first window: it maps three Japanese font names onto
 * installed IPA fonts, installs Qt's Japanese translation, and builds centred title labels in one
 * of the mapped fonts.
 */
#include "platform/ui/fonts.h"

#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

namespace tvr {

void installFontSubstitutions()
{
    const struct
    {
        const char *name;
        const char *installed;
    } map[] = {
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
    };
    for (const auto &m : map) {
        const QString name = QString::fromUtf8(m.name);
        const QString installed = QString::fromLatin1(m.installed);
        // The case-insensitive check keeps a repeated call from adding the same substitute to a
        // name a second time.
        if (!QFont::substitutes(name).contains(installed, Qt::CaseInsensitive))
            QFont::insertSubstitution(name, installed);
    }
}

void setupApplication(QApplication &app)
{
    installFontSubstitutions();
    // The result is not checked; when the translation file is missing the set-up goes on without
    // it.
    installJapaneseTranslation(app);
}

QLabel *titleLabel(const QString &text, int points, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // This name resolves through the substitution installed above.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace tvr
