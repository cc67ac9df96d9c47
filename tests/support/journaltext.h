#pragma once

// A journal in this program's own format, whole and with its check sums, as a
// person who read the format could write one: each entry would be carried
// out if its names were let through.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace tvr::test {

// root ("." or "~"), temporary, target: '/'-separated, as the journal names them.
using JournalEntry = std::array<QByteArray, 3>;

// The bytes of a journal of `pc` in `folder`: each entry's sum before is that
// of the target there now ("-" for none), its sum after that of the temporary
// there now (of "new" when there is none). Entries of root "~" have no sums
// read here: "-" before and the sum of "new" after.
QByteArray journalText(const QString &folder, const QList<JournalEntry> &entries,
                       const QByteArray &pc = QByteArrayLiteral("someone"));

} // namespace tvr::test
