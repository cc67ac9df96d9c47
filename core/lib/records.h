#pragma once

#include "core/lib/slots.h"
#include "platform/fields.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The shared record formats: roster, subject file, teacher master and school
// record. Each class is a view over the record's bytes with one accessor per
// field; offsets are the file format's, fields are decoded explicitly.
namespace tvr {

// The name scrambler: every byte XOR one fixed byte. Its own inverse; same length.
QByteArray scramble(const QByteArray &text);
constexpr unsigned char ScrambleKey = 0xA5;

// Roster record, 348 bytes, one per student slot. Name getters return the
// readable (unscrambled) CP932 bytes, setters scramble and cut at a whole character.
class TMeiboRec
{
public:
    static constexpr int Size = 348;
    static constexpr int OldSize = 192; // TMeiboOldRec

    TMeiboRec() : m_rec(Size) {}
    explicit TMeiboRec(Record raw) : m_rec(std::move(raw)) {}
    const Record &raw() const { return m_rec; }
    Record &raw() { return m_rec; }

    // The template of a new roster for slot r of grade g.
    static TMeiboRec created(int grade, int slot);
    // A record converted from the old 192-byte layout into `base` (the new template).
    static TMeiboRec converted(const TMeiboRec &base, const Record &old);

    int grade() const { return m_rec.byte(0); }
    int classNumber() const { return m_rec.byte(1); }
    int number() const { return m_rec.byte(2); }
    int mixedNo() const { return m_rec.byte(3); }
    void setMixedNo(int v) { m_rec.setByte(3, quint8(v)); }

    QByteArray familyName() const { return name(4, 20); }
    QByteArray givenName() const { return name(25, 20); }
    QByteArray realFamilyName() const { return name(46, 20); }
    QByteArray realGivenName() const { return name(67, 20); }
    QByteArray familyKana() const { return name(92, 30); }
    QByteArray givenKana() const { return name(123, 30); }
    QByteArray realFamilyKana() const { return name(154, 30); }
    QByteArray realGivenKana() const { return name(185, 30); }
    void setFamilyName(const QByteArray &t) { setName(4, 20, t); }
    void setGivenName(const QByteArray &t) { setName(25, 20, t); }
    void setRealFamilyName(const QByteArray &t) { setName(46, 20, t); }
    void setRealGivenName(const QByteArray &t) { setName(67, 20, t); }
    void setFamilyKana(const QByteArray &t) { setName(92, 30, t); }
    void setGivenKana(const QByteArray &t) { setName(123, 30, t); }
    void setRealFamilyKana(const QByteArray &t) { setName(154, 30, t); }
    void setRealGivenKana(const QByteArray &t) { setName(185, 30, t); }

    QByteArray sex() const { return m_rec.string(88, 2); }
    bool isGirl() const { return number() > 25; }
    bool enrolled() const { return m_rec.flag(91); }
    void setEnrolled(bool v) { m_rec.setFlag(91, v); }

    // Category n 1..6.
    bool classChange(int n) const { return m_rec.flag(216 + n - 1); }
    void setClassChange(int n, bool v) { m_rec.setFlag(216 + n - 1, v); }
    // Subject s 1..9, column 1 or 2.
    bool evalCol(int subject, int column) const { return m_rec.flag((column == 2 ? 231 : 222) + subject - 1); }
    void setEvalCol(int subject, int column, bool v) { m_rec.setFlag((column == 2 ? 231 : 222) + subject - 1, v); }
    // Elective group e 1..12 of subject s.
    bool elective(int subject, int group) const { return m_rec.flag(240 + 12 * (subject - 1) + group - 1); }
    void setElective(int subject, int group, bool v) { m_rec.setFlag(240 + 12 * (subject - 1) + group - 1, v); }

private:
    QByteArray name(int offset, int n) const { return scramble(m_rec.string(offset, n)); }
    void setName(int offset, int n, const QByteArray &text) { m_rec.setString(offset, n, scramble(sjisCut(text, n))); }
    static QByteArray sjisCut(const QByteArray &text, int n);
    Record m_rec;
};

// Subject-file record, 2064 bytes. Items 1..35 (tests 1..15, daily-score items
// 16..35), column part 0 column1, 1 column2, 2 combined; sub-score 1..6 = A..F.
class TKyoukaRec
{
public:
    static constexpr int Size = 2064;
    enum Part
    {
        Column1 = 0,
        Column2 = 1,
        Combined = 2
    };

    TKyoukaRec() : m_rec(Size) {}
    explicit TKyoukaRec(Record raw) : m_rec(std::move(raw)) {}
    const Record &raw() const { return m_rec; }
    Record &raw() { return m_rec; }

    // The creation template: grade, class, stored number; −200 in bytes 4..647.
    static TKyoukaRec created(int grade, int cls, int number);

    static constexpr int itemOffset(int item) { return 18 + 42 * (item - 1); }
    static constexpr int scoreOffset(int item, int part, int sub)
    {
        return itemOffset(item) + 14 * part + 2 * (sub - 1);
    }
    static constexpr int totalOffset(int item, int part) { return itemOffset(item) + 14 * part + 12; }
    // Evaluation slot n 1..16; viewpoint 1..5 = A..E.
    static constexpr int markSetOffset(int slot) { return 1488 + 14 * (slot - 1); }
    static constexpr int totalSetOffset(int slot) { return 1712 + 14 * (slot - 1); }

    int grade() const { return m_rec.byte(0); }
    int classNumber() const { return m_rec.byte(1); }
    int number() const { return m_rec.byte(2); }

    qint16 score(int item, int part, int sub) const { return m_rec.int16(scoreOffset(item, part, sub)); }
    void setScore(int item, int part, int sub, qint16 v) { m_rec.setInt16(scoreOffset(item, part, sub), v); }
    qint16 total(int item, int part) const { return m_rec.int16(totalOffset(item, part)); }
    void setTotal(int item, int part, qint16 v) { m_rec.setInt16(totalOffset(item, part), v); }

    qint16 viewpoint(int slot, int v) const { return m_rec.int16(markSetOffset(slot) + 2 * (v - 1)); }
    void setViewpoint(int slot, int v, qint16 code) { m_rec.setInt16(markSetOffset(slot) + 2 * (v - 1), code); }
    qint16 markA(int slot) const { return m_rec.int16(markSetOffset(slot) + 10); }
    void setMarkA(int slot, qint16 code) { m_rec.setInt16(markSetOffset(slot) + 10, code); }
    qint16 markB(int slot) const { return m_rec.int16(markSetOffset(slot) + 12); }
    void setMarkB(int slot, qint16 code) { m_rec.setInt16(markSetOffset(slot) + 12, code); }

    // The weighted totals behind the codes (same positions as the marks).
    qint16 totalViewpoint(int slot, int v) const { return m_rec.int16(totalSetOffset(slot) + 2 * (v - 1)); }
    void setTotalViewpoint(int slot, int v, qint16 x) { m_rec.setInt16(totalSetOffset(slot) + 2 * (v - 1), x); }
    qint16 totalMarkA(int slot) const { return m_rec.int16(totalSetOffset(slot) + 10); }
    void setTotalMarkA(int slot, qint16 x) { m_rec.setInt16(totalSetOffset(slot) + 10, x); }
    qint16 totalMarkB(int slot) const { return m_rec.int16(totalSetOffset(slot) + 12); }
    void setTotalMarkB(int slot, qint16 x) { m_rec.setInt16(totalSetOffset(slot) + 12, x); }
    // which 0 = mark A, 1 = mark B.
    qint16 rank(int slot, int which) const { return m_rec.int16(1936 + 4 * (slot - 1) + 2 * which); }
    void setRank(int slot, int which, qint16 x) { m_rec.setInt16(1936 + 4 * (slot - 1) + 2 * which, x); }
    qint16 testPart(int slot, int which) const { return m_rec.int16(2000 + 4 * (slot - 1) + 2 * which); }
    void setTestPart(int slot, int which, qint16 x) { m_rec.setInt16(2000 + 4 * (slot - 1) + 2 * which, x); }

private:
    Record m_rec;
};

// Teacher record, 415 bytes; record i holds teacher number i + 1 (61 records).
class TSenseiRec
{
public:
    static constexpr int Size = 415;
    static constexpr int Count = 61;
    static constexpr int BulkEntryIndex = 60;
    static constexpr int PasswordBytes = 10;

    TSenseiRec() : m_rec(Size) {}
    explicit TSenseiRec(Record raw) : m_rec(std::move(raw)) {}
    const Record &raw() const { return m_rec; }
    Record &raw() { return m_rec; }

    // A new record: "Noname", the given password, "11", role "teacher", ...
    static TSenseiRec newRecord(int teacherNo, const QByteArray &password);
    // Record 0 as file creation makes it (password from the settings).
    static TSenseiRec createdAdministrator(const QByteArray &newPassword, const QByteArray &adminPassword);
    // Record 0 as the reset of all records makes it.
    static TSenseiRec resetAdministrator(const QByteArray &newPassword, const QByteArray &resetPassword);
    // Record 60 as both make it: a new record with all 36 elective flags 't'.
    static TSenseiRec bulkEntryProfile(const QByteArray &newPassword);

    int teacherNo() const { return m_rec.byte(0); }
    QByteArray teacherName() const { return m_rec.string(1, 12); }
    void setTeacherName(const QByteArray &t) { m_rec.setString(1, 12, t); }
    QByteArray password() const { return m_rec.string(14, PasswordBytes); }
    void setPassword(const QByteArray &t) { m_rec.setString(14, PasswordBytes, t); }
    QByteArray subjectCode() const { return m_rec.string(25, 2); }
    void setSubjectCode(const QByteArray &t) { m_rec.setString(25, 2, t); }
    // Class c 1..9 of grade g 1..3.
    bool classFlag(int grade, int cls) const { return m_rec.flag(29 + 9 * (grade - 1) + cls - 1); }
    void setClassFlag(int grade, int cls, bool v) { m_rec.setFlag(29 + 9 * (grade - 1) + cls - 1, v); }
    // Elective group k 1..12 of grade g.
    bool electiveFlag(int grade, int group) const { return m_rec.flag(56 + 12 * (grade - 1) + group - 1); }
    void setElectiveFlag(int grade, int group, bool v) { m_rec.setFlag(56 + 12 * (grade - 1) + group - 1, v); }
    QByteArray role() const { return m_rec.string(92, 12); }
    bool isAdministrator() const { return role() == "schoolmaster"; }
    bool gradeAdminFlag(int grade) const { return m_rec.flag(105 + grade - 1); }
    void setGradeAdminFlag(int grade, bool v) { m_rec.setFlag(105 + grade - 1, v); }
    int homeroomGrade() const { return m_rec.byte(108); }
    void setHomeroomGrade(int g) { m_rec.setByte(108, quint8(g)); }
    int homeroomClass() const { return m_rec.byte(109); }
    void setHomeroomClass(int c) { m_rec.setByte(109, quint8(c)); }
    char genderScope() const { return char(m_rec.byte(110)); }
    void setGenderScope(char c) { m_rec.setByte(110, quint8(c)); }
    bool careerFlag() const { return m_rec.flag(111); }
    void setCareerFlag(bool v) { m_rec.setFlag(111, v); }
    // Daily-score item d 1..20, string[14].
    QByteArray dailyItemName(int d) const { return m_rec.string(115 + 15 * (d - 1), 14); }
    void setDailyItemName(int d, const QByteArray &t) { m_rec.setString(115 + 15 * (d - 1), 14, t); }

private:
    Record m_rec;
};

// Monthly attendance record, 40 bytes (file stem + "s" + m + ".dat", m 1..11 =
// April..July, September..March): the count of category c (1..8) in week w
// (1..5) at 8 × (w − 1) + (c − 1).
class TSyussekiRec
{
public:
    static constexpr int Size = 40;

    TSyussekiRec() : m_rec(Size) {}
    explicit TSyussekiRec(Record raw) : m_rec(std::move(raw)) {}
    const Record &raw() const { return m_rec; }
    Record &raw() { return m_rec; }

    int count(int week, int category) const { return m_rec.byte(8 * (week - 1) + category - 1); }
    void setCount(int week, int category, int v) { m_rec.setByte(8 * (week - 1) + category - 1, quint8(v)); }

private:
    Record m_rec;
};

// Attendance summary record, 144 bytes (file stem + "s.dat"): month m (1..11)
// totals at 8 × (m − 1) + (c − 1), term k (1..3) totals at 88 + 8 × (k − 1) +
// (c − 1), year totals at 112 + (c − 1); bytes 120..143 reserved (0).
class TSyukketuRec
{
public:
    static constexpr int Size = 144;

    TSyukketuRec() : m_rec(Size) {}
    explicit TSyukketuRec(Record raw) : m_rec(std::move(raw)) {}
    const Record &raw() const { return m_rec; }
    Record &raw() { return m_rec; }

    int monthTotal(int month, int category) const { return m_rec.byte(8 * (month - 1) + category - 1); }
    void setMonthTotal(int month, int category, int v) { m_rec.setByte(8 * (month - 1) + category - 1, quint8(v)); }
    int termTotal(int term, int category) const { return m_rec.byte(88 + 8 * (term - 1) + category - 1); }
    void setTermTotal(int term, int category, int v) { m_rec.setByte(88 + 8 * (term - 1) + category - 1, quint8(v)); }
    int yearTotal(int category) const { return m_rec.byte(112 + category - 1); }
    void setYearTotal(int category, int v) { m_rec.setByte(112 + category - 1, quint8(v)); }

private:
    Record m_rec;
};

// folder + "data/teacher/master.dat"
QString teacherMasterPath(const QString &folder);
// folder + grade folder + "/" + stem + "s.dat" (summary) and + "s" + m + ".dat" (month 1..11).
QString summaryPath(const QString &folder, int grade);
QString monthlyPath(const QString &folder, int grade, int month);

// The first `count` records of a roster, subject file or teacher master in
// one read. Throws tvr::Error when the file is missing or holds fewer records.
std::vector<TMeiboRec> readRoster(const QString &path, int count = SlotsPerGrade);
std::vector<TKyoukaRec> readSubjectFile(const QString &path, int count = SlotsPerGrade);
std::vector<TSenseiRec> readTeacherMaster(const QString &path, int count = TSenseiRec::Count);

// The school record data/tvrreg.dat: only record 0's two names are read.
struct TSchoolRec
{
    static constexpr int Size = 149;
    QByteArray adminName;  // string[40] at 23
    QByteArray schoolName; // string[40] at 64, without "中学校"

    // Record 0 of the file, or nullopt when the file is missing. A file too
    // short for record 0 throws tvr::Error.
    static std::optional<TSchoolRec> read(const QString &programFolder);
    // The school name as shown: school name + "中学校"; "○○市立△△中学校" without the file.
    static QString shownSchoolName(const std::optional<TSchoolRec> &rec);
};

} // namespace tvr
