#pragma once

#include "core/lib/filecheck.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "tests/support/tempfolder.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tvr::test {

// A grade's roster and subject files in a temporary program folder of its
// own or in a given one (a screen-test host's), built in memory and written on
// demand.
struct ImportGrade
{
    std::optional<TempFolder> own;
    const TempFolder &folder;
    int grade = 1;
    std::vector<TMeiboRec> roster;

    explicit ImportGrade(int g = 1) : own(std::in_place), folder(*own), grade(g) { makeRoster(); }
    ImportGrade(const TempFolder &in, int g) : folder(in), grade(g) { makeRoster(); }
    ImportGrade(const ImportGrade &) = delete;
    ImportGrade &operator=(const ImportGrade &) = delete;

    // An enrolled student; every subject column evaluates him or her.
    TMeiboRec &enrol(int slot, int mixedNo, const char *family, const char *given)
    {
        TMeiboRec &m = roster[size_t(slot)];
        m.setEnrolled(true);
        m.setMixedNo(mixedNo);
        m.setFamilyName(sj(family));
        m.setGivenName(sj(given));
        return m;
    }

    QString rosterFile() const { return gradeFolder(grade) + QStringLiteral("/tvr%1.dat").arg(grade); }
    QString subjectFile(int s) const { return gradeFolder(grade) + QStringLiteral("/tvr%1%2.dat").arg(grade).arg(s); }

    void writeRoster() const
    {
        QByteArray bytes;
        for (const TMeiboRec &m : roster)
            bytes += m.raw().bytes();
        folder.write(rosterFile(), bytes);
    }
    // A new subject file, optionally with records changed.
    void writeSubject(int s) const { folder.write(subjectFile(s), subjectFileBytes(grade)); }
    void writeSubject(int s, const std::vector<TKyoukaRec> &records) const
    {
        QByteArray bytes;
        for (const TKyoukaRec &k : records)
            bytes += k.raw().bytes();
        folder.write(subjectFile(s), bytes);
    }
    std::vector<TKyoukaRec> subject(int s) const { return readSubjectFile(folder.file(subjectFile(s))); }

private:
    void makeRoster()
    {
        for (int slot = 0; slot < SlotsPerGrade; ++slot)
            roster.push_back(TMeiboRec::created(grade, slot));
    }
};

} // namespace tvr::test
