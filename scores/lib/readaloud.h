#pragma once

#include <QByteArray>

#include <array>

// The text the read-aloud check speaks for one student of the entry grid.
namespace tvr {

// The family-name reading and "、"; for each ticked sub-score A..F its text
// and "点、", or "なし、" when the cell is empty; then "計", the total and
// "点、", or "計なし、" when the total is empty. CP932 bytes; cell texts are
// spoken as they stand (an estimate keeps its minus sign).
QByteArray speechText(const QByteArray &reading, const std::array<QByteArray, 6> &subs,
                      const std::array<bool, 6> &ticked, const QByteArray &total);

} // namespace tvr
