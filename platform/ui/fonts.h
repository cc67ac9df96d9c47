#pragma once

class QApplication;
class QLabel;
class QString;
class QWidget;

namespace tvr {

// Maps the font names the screens and printouts use to the installed IPA
// fonts: "ＭＳ ゴシック" → IPAGothic, "ＭＳ 明朝" → IPAMincho,
// "ＭＳ Ｐゴシック" → IPAPGothic. Safe to call more than once.
void installFontSubstitutions();

// Everything both programs (and the widget tests) set up on their application
// before the first window: the font substitutions and Qt's Japanese
// translation for standard buttons.
void setupApplication(QApplication &app);

// A label of centred text in "ＭＳ Ｐゴシック" at a point size, as the start-up
// and About windows show their titles.
QLabel *titleLabel(const QString &text, int points, bool bold, QWidget *parent);

} // namespace tvr
