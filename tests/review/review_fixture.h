#pragma once

// A grade for the review screen, in memory: the roster and the subject
// records of 500 slots and the setup the screen would read; table() loads
// them into a review table. Header-only, so the benchmark builds the same.

#include "review/lib/reviewtable.h"
#include "tests/scores/entry_fixture.h"

namespace tvr::test {

struct ReviewGrade
{
    ReviewSetup setup;
    std::vector<TMeiboRec> roster;
    std::vector<TKyoukaRec> subjects;

    explicit ReviewGrade(int grade = 1, int subject = 1, int column = 1)
    {
        setup.grade = grade;
        setup.subject = subject;
        setup.column = column;
        setup.classFlags.fill(true);
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            roster.push_back(TMeiboRec::created(grade, slot));
            subjects.push_back(TKyoukaRec::created(grade, classOfSlot(slot), storedNumber(placeOfSlot(slot))));
        }
    }

    // An enrolled student rated in both columns of the subject.
    TMeiboRec &enrol(int slot, const char *family, const char *given, int mixedNo = 0)
    {
        TMeiboRec &m = roster[size_t(slot)];
        m.setEnrolled(true);
        m.setFamilyName(sjis::bytes(family));
        m.setGivenName(sjis::bytes(given));
        m.setMixedNo(mixedNo);
        m.setEvalCol(setup.subject, 1, true);
        m.setEvalCol(setup.subject, 2, true);
        return m;
    }

    ReviewTable table() const
    {
        ReviewTable t;
        t.load(setup, roster, subjects);
        return t;
    }

    QByteArray rosterBytes() const
    {
        QByteArray bytes;
        for (const TMeiboRec &m : roster)
            bytes += m.raw().bytes();
        return bytes;
    }
    QByteArray subjectBytes() const
    {
        QByteArray bytes;
        for (const TKyoukaRec &k : subjects)
            bytes += k.raw().bytes();
        return bytes;
    }
};

} // namespace tvr::test
