#pragma once

#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "roster/lib/rosterimage.h"
#include "tests/support/tempfolder.h"

#include <functional>

namespace tvr::test {

// Writes the roster of a grade into the folder: the creation templates,
// changed by `edit` per slot.
inline QString makeRoster(const TempFolder &folder, int grade,
                          const std::function<void(int slot, TMeiboRec &rec)> &edit = {})
{
    RosterImage image = RosterImage::created(grade);
    if (edit)
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            TMeiboRec rec = image.record(slot);
            edit(slot, rec);
            image.setRecord(slot, rec);
        }
    const QString rel = gradeFolder(grade) + QStringLiteral("/") + gradeStem(grade) + QStringLiteral(".dat");
    folder.write(rel, image.bytes());
    return folder.file(rel);
}

// An enrolled student with the given names (CP932 from UTF-8) and mixed number.
inline void enrol(TMeiboRec &rec, const char *family, const char *given, const char *familyKana, const char *givenKana,
                  int mixedNo)
{
    rec.setEnrolled(true);
    rec.setFamilyName(sj(family));
    rec.setGivenName(sj(given));
    rec.setFamilyKana(sj(familyKana));
    rec.setGivenKana(sj(givenKana));
    rec.setMixedNo(mixedNo);
}

inline TMeiboRec recordAt(const QString &path, int slot) { return RosterImage::load(path).record(slot); }

} // namespace tvr::test
