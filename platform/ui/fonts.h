#pragma once

class QApplication;

namespace tvr {

// Maps the font names the screens and printouts use to the installed IPA
// fonts: "ＭＳ ゴシック" → IPAGothic, "ＭＳ 明朝" → IPAMincho,
// "ＭＳ Ｐゴシック" → IPAPGothic. Safe to call more than once.
void installFontSubstitutions();

// Everything both programs (and the widget tests) set up on their application
// before the first window: the font substitutions and Qt's Japanese
// translation for standard buttons.
void setupApplication(QApplication &app);

} // namespace tvr
