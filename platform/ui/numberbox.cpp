#include "platform/ui/numberbox.h"

#include <algorithm>
#include <limits>

namespace tvr {
namespace {

// "", "-", "+", or a sign and digits.
bool isNumberSoFar(const QString &t)
{
    const qsizetype from = !t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) ? 1 : 0;
    for (qsizetype i = from; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

NumberBox::NumberBox(QWidget *parent) : QSpinBox(parent) {}

int NumberBox::numberOf(const QString &text, int low, int high, int blank)
{
    const QString t = text.trimmed();
    qlonglong n = blank;
    if (isNumberSoFar(t) && t != QLatin1String("-") && t != QLatin1String("+") && !t.isEmpty()) {
        bool ok = false;
        n = t.toLongLong(&ok);
        if (!ok) // more digits than a number holds: beyond either bound
            n = t.front() == QLatin1Char('-') ? std::numeric_limits<qlonglong>::min()
                                              : std::numeric_limits<qlonglong>::max();
    }
    return int(std::clamp<qlonglong>(n, low, high));
}

// Every text that is a number so far is acceptable, in range or not: the
// spin box then takes its value through valueFromText, held within the
// range, and shows the held number once the box is left.
QValidator::State NumberBox::validate(QString &input, int &) const
{
    return isNumberSoFar(input.trimmed()) ? QValidator::Acceptable : QValidator::Invalid;
}

int NumberBox::valueFromText(const QString &text) const
{
    return numberOf(text, minimum(), maximum(), m_blank.value_or(minimum()));
}

} // namespace tvr
