#pragma once

#include <QByteArray>

// The choices of the bulk-entry menu. Its session steps (saving qorel.bak,
// writing the bulk-entry profile, putting qorel.bak back) are those of
// core/lib/session.h.
namespace tvr {

class Session;

// Grade g (1..3) can be chosen: line 31 is "schoolmaster" or line 31 + g is "t".
bool bulkEntryGradeAllowed(const Session &session, int grade);

// Subject-column button n (1..18): subject (n + 1) / 2, column 1 for odd n
// and 2 for even n, and both as a subject code ("11", "12", "21", ..., "92").
int bulkEntrySubject(int button);
int bulkEntryColumn(int button);
QByteArray bulkEntryColumnCode(int button);

} // namespace tvr
