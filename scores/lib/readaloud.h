#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The text the read-aloud check speaks for one student of the entry grid.
namespace tvr {

// The slot 0..449 of an entry-grid row, found from its cells: the class cell
// ("1".."9", or "A".."I" under letter naming) and the shown number under the
// first girl number `woman`. nullopt when they name no student of classes 1..9.
std::optional<int> speechSlot(const QString &classText, const QString &numberText, int woman);

// The family-name reading and "、"; for each ticked sub-score A..F its text
// and "点、", or "なし、" when the cell is empty; then "計", the total and
// "点、", or "計なし、" when the total is empty. CP932 bytes; cell texts are
// spoken as they stand (an estimate keeps its minus sign).
QByteArray speechText(const QByteArray &reading, const std::array<QByteArray, 6> &subs,
                      const std::array<bool, 6> &ticked, const QByteArray &total);

} // namespace tvr
