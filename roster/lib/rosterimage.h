#pragma once

#include "core/lib/records.h"

#include <QByteArray>
#include <QString>

namespace tvr {

// A grade's roster file held whole in memory: read at once, records changed in
// place, written back whole (a temporary file renamed over the target), so a
// save that fails leaves the file as it was. Bytes after record 499 of the
// file read are kept as they were.
class RosterImage
{
public:
    // The file at path; throws tvr::Error when it is missing, unreadable or
    // shorter than 500 records.
    static RosterImage load(const QString &path);
    // A new roster of grade 1..3: the 500 creation templates (every student
    // "not enrolled", all subject columns ticked, no elective).
    static RosterImage created(int grade);

    // Slot 0..499; out of range throws tvr::Error.
    TMeiboRec record(int slot) const;
    void setRecord(int slot, const TMeiboRec &record);

    const QByteArray &bytes() const { return m_bytes; }
    // Writes the whole file; throws tvr::Error (the target unchanged) on failure.
    void save(const QString &path) const;

private:
    void checkSlot(int slot) const;
    QByteArray m_bytes;
};

} // namespace tvr
