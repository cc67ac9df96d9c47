#pragma once

#include <QSpinBox>

#include <optional>

namespace tvr {

// The one number box of both programs: an integer spin box that takes every
// number as it is typed and holds it within its range.
//
// A typed number outside the range stays in the box as typed until the box is
// left (or Return is pressed), then it is pulled to the nearer bound: 12 in a
// box of 0..9 becomes 9, -3 becomes 0. No keystroke is dropped on the way, so
// "12" never turns into 1. value() already answers the pulled number while the
// typed text still shows, so a save right after typing stores what the box
// will show. Text that is no number (empty, a lone sign) reads as the lower
// bound, or as the number setBlankNumber gave. Any other character is refused
// as in a plain spin box.
class NumberBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit NumberBox(QWidget *parent = nullptr);

    // What a box whose text is no number reads as (held within the range)
    // instead of the lower bound.
    void setBlankNumber(int number) { m_blank = number; }

    // The number that `text` reads as in a box of low..high whose blank text
    // reads as `blank` (see above).
    static int numberOf(const QString &text, int low, int high, int blank);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;

private:
    std::optional<int> m_blank;
};

} // namespace tvr
