#pragma once

// A program folder for the score entry: one grade's roster and subject file,
// the teacher master, a logged-in session and the settings. Built in memory,
// changed by small helpers, written by write(). Header-only so the benchmark
// can build the same full-size grade.

#include "core/lib/filecheck.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QDir>

namespace tvr::test {

class EntryFixture
{
public:
    // A grade of empty slots; teacher 2 teaches subject/column in the grade.
    EntryFixture(QString folder, int grade = 1, int subject = 1, int column = 1)
        : m_folder(std::move(folder)), m_grade(grade), m_subject(subject), m_column(column)
    {
        if (!m_folder.endsWith(QLatin1Char('/')))
            m_folder += QLatin1Char('/');
        m_roster = seimake(grade);
        m_subjects = subjectFileBytes(grade);
        m_master = teacherMasterBytes(Security{QStringLiteral("zentrova"), "Zud", "3859", ""});
        TSenseiRec t = teacher();
        t.setTeacherName(sjis::bytes("佐藤"));
        t.setSubjectCode(QByteArray::number(subject * 10 + column));
        t.setGenderScope('b');
        setTeacher(t);
    }

    QString folder() const { return m_folder; }
    int grade() const { return m_grade; }
    int subject() const { return m_subject; }
    int column() const { return m_column; }
    int teacherNo() const { return m_teacherNo; }

    // Roster record of a slot (0..499).
    TMeiboRec student(int slot) const
    {
        return TMeiboRec(Record(m_roster.mid(qsizetype(slot) * TMeiboRec::Size, TMeiboRec::Size)));
    }
    void setStudent(int slot, const TMeiboRec &m)
    {
        m_roster.replace(qsizetype(slot) * TMeiboRec::Size, TMeiboRec::Size, m.raw().bytes());
    }
    // An enrolled student evaluated in both columns of the subject.
    void enroll(int slot, const char *family, const char *given, const char *familyKana = "", int mixedNo = 0)
    {
        TMeiboRec m = student(slot);
        m.setEnrolled(true);
        m.setFamilyName(sjis::bytes(family));
        m.setGivenName(sjis::bytes(given));
        m.setFamilyKana(sjis::bytes(familyKana));
        m.setMixedNo(mixedNo);
        m.setEvalCol(m_subject, 1, true);
        m.setEvalCol(m_subject, 2, true);
        setStudent(slot, m);
    }
    // Every slot of classes 1..9 enrolled with a name.
    void enrollAll()
    {
        for (int slot = 0; slot < ShownSlots; ++slot)
            enroll(slot, "山田", "太郎", "やまだ", slot % 50 + 1);
    }

    // Subject record of a slot.
    TKyoukaRec subjectRecord(int slot) const
    {
        return TKyoukaRec(Record(m_subjects.mid(qsizetype(slot) * TKyoukaRec::Size, TKyoukaRec::Size)));
    }
    void setSubjectRecord(int slot, const TKyoukaRec &k)
    {
        m_subjects.replace(qsizetype(slot) * TKyoukaRec::Size, TKyoukaRec::Size, k.raw().bytes());
    }
    QByteArray &subjectBytes() { return m_subjects; }

    TSenseiRec teacher() const
    {
        return TSenseiRec(Record(m_master.mid(qsizetype(m_teacherNo - 1) * TSenseiRec::Size, TSenseiRec::Size)));
    }
    void setTeacher(const TSenseiRec &t)
    {
        m_master.replace(qsizetype(m_teacherNo - 1) * TSenseiRec::Size, TSenseiRec::Size, t.raw().bytes());
    }
    void setClassesInCharge(std::initializer_list<int> classes)
    {
        TSenseiRec t = teacher();
        for (int c = 1; c <= ClassesInUse; ++c)
            t.setClassFlag(m_grade, c, false);
        for (int c : classes)
            t.setClassFlag(m_grade, c, true);
        setTeacher(t);
    }
    void setElectivesInCharge(std::initializer_list<int> groups)
    {
        TSenseiRec t = teacher();
        for (int k = 1; k <= ElectiveCount; ++k)
            t.setElectiveFlag(m_grade, k, false);
        for (int k : groups)
            t.setElectiveFlag(m_grade, k, true);
        setTeacher(t);
    }
    void setGenderScope(char scope)
    {
        TSenseiRec t = teacher();
        t.setGenderScope(scope);
        setTeacher(t);
    }

    // A key of the data folder's Tavrino.ini (written at once).
    void setting(const QString &section, const QString &key, const QString &value)
    {
        QDir().mkpath(m_folder);
        IniFile(settingsPath(m_folder)).writeString(section, key, value);
    }

    QString rosterPath() const { return tvr::rosterPath(m_folder, m_grade); }
    QString subjectPath() const { return tvr::subjectPath(m_folder, m_grade, m_subject); }
    QString masterPath() const { return m_folder + QStringLiteral("data/teacher/master.dat"); }

    // Writes the roster, the subject file, the teacher master and the session.
    void write() const
    {
        for (const char *sub : {"data/first", "data/second", "data/third", "data/teacher", "data/exp"})
            QDir().mkpath(m_folder + QLatin1String(sub));
        writeWholeFile(rosterPath(), m_roster);
        writeWholeFile(subjectPath(), m_subjects);
        writeWholeFile(masterPath(), m_master);
        linefile::save(session::path(m_folder), session::loginLines(teacher(), m_grade));
    }
    void writeSubjects() const { writeWholeFile(subjectPath(), m_subjects); }

private:
    QString m_folder;
    int m_grade, m_subject, m_column;
    int m_teacherNo = 2;
    QByteArray m_roster, m_subjects, m_master;
};

} // namespace tvr::test
