/*
 * Builds the templates that new roster, subject-file and teacher records start from, and converts
 * old 192-byte roster records into the new layout. It also reads record files into the typed views
 * of records.h. Every field write goes through the Record accessors at the file format's offsets,
 * and roster names pass through scramble on the way in and out. Path helpers build the teacher
 * master, summary and monthly paths from a folder, and the school record is read only when its
 * file exists.
 */
#include "core/lib/records.h"

#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"

namespace tvr {

// Works on a copy; the unsigned-char cast makes the XOR act on the byte value whatever the
// signedness of char.
QByteArray scramble(const QByteArray &text)
{
    QByteArray out(text);
    for (char &b : out)
        b = char(static_cast<unsigned char>(b) ^ ScrambleKey);
    return out;
}

// Cuts to at most n bytes without splitting a CP932 character; setName applies it before
// scrambling.
QByteArray TMeiboRec::sjisCut(const QByteArray &text, int n) { return sjis::cut(text, n); }

TMeiboRec TMeiboRec::created(int grade, int slot)
{
    TMeiboRec r;
    const int place = placeOfSlot(slot);
    r.m_rec.setByte(0, quint8(grade));
    r.m_rec.setByte(1, quint8(classOfSlot(slot)));
    r.m_rec.setByte(2, quint8(storedNumber(place)));
    // Encoded once and reused by every later call.
    static const QByteArray boy = sjis::bytes("男"), girl = sjis::bytes("女");
    r.m_rec.setString(88, 2, isGirlPlace(place) ? girl : boy);
    r.m_rec.setFlag(91, false);
    // Bytes 222..239 are the evaluation columns 1 and 2 of subjects 1..9. From 240 up to Size =
    // 348 lie exactly the 9 × 12 = 108 elective flags.
    for (int i = 222; i < 240; ++i)
        r.m_rec.setFlag(i, true);
    for (int i = 240; i < Size; ++i)
        r.m_rec.setFlag(i, false);
    return r;
}

TMeiboRec TMeiboRec::converted(const TMeiboRec &base, const Record &old)
{
    TMeiboRec r = base;
    // Bytes 0..3 carry the grade, class, stored number and mixed number over unchanged.
    r.m_rec.setSlice(0, old.slice(0, 4));
    r.setFamilyName(old.string(4, 16));
    r.setGivenName(old.string(21, 8));
    // The real names and real kana start empty, with length 0.
    r.m_rec.setStringLength(46, 20, 0);
    r.m_rec.setStringLength(67, 20, 0);
    r.m_rec.setString(88, 2, old.string(30, 2));
    r.m_rec.setByte(91, old.byte(33));
    r.setFamilyKana(old.string(34, 12));
    r.setGivenKana(old.string(47, 12));
    r.m_rec.setStringLength(154, 30, 0);
    r.m_rec.setStringLength(185, 30, 0);
    // The old bytes 60..191 land on 216..347, so the class-change, evaluation and elective flags
    // all come over in one block; for example, old byte 60 becomes byte 216.
    r.m_rec.setSlice(216, old.slice(60, 132));
    return r;
}

TKyoukaRec TKyoukaRec::created(int grade, int cls, int number)
{
    TKyoukaRec r;
    r.m_rec.setByte(0, quint8(grade));
    r.m_rec.setByte(1, quint8(cls));
    r.m_rec.setByte(2, quint8(number));
    // itemOffset(16) = 18 + 42 × 15 = 648, so NoScore fills bytes 4..17 and every score and total
    // of test items 1..15, but no daily-score item.
    for (int offset = 4; offset < 648; offset += 2)
        r.m_rec.setInt16(offset, NoScore);
    return r;
}

TSenseiRec TSenseiRec::newRecord(int teacherNo, const QByteArray &password)
{
    TSenseiRec r;
    r.m_rec.setByte(0, quint8(teacherNo));
    r.setTeacherName("Noname");
    r.setPassword(password);
    r.setSubjectCode("11");
    // Bytes 29..91 cover the 27 class flags (29..55) and the 36 elective flags (56..91).
    for (int i = 29; i < 92; ++i)
        r.m_rec.setFlag(i, false);
    r.m_rec.setString(92, 12, "teacher");
    for (int g = 1; g <= 3; ++g)
        r.setGradeAdminFlag(g, false);
    r.setGenderScope('b');
    r.setCareerFlag(false);
    r.m_rec.setByte(112, 'f');
    for (int d = 1; d <= DailyItemCount; ++d)
        r.setDailyItemName(d, sjis::encode(QStringLiteral("平常点") + numberText(d)));
    return r;
}

static TSenseiRec administrator(const QByteArray &newPassword, const QByteArray &password, bool career)
{
    TSenseiRec r = TSenseiRec::newRecord(1, newPassword);
    // A made record is 0 behind each text: the new-record name, password and
    // role must not stay behind shorter administrator values.
    r.raw().setSlice(1, QByteArray(13, '\0'));
    r.raw().setSlice(14, QByteArray(11, '\0'));
    r.raw().setSlice(92, QByteArray(13, '\0'));
    r.setTeacherName(sjis::bytes("ｼｽﾃﾑ管理者"));
    r.setPassword(password);
    r.setSubjectCode("11");
    r.raw().setString(92, 12, "schoolmaster");
    for (int g = 1; g <= 3; ++g)
        r.setGradeAdminFlag(g, true);
    r.setGenderScope('b');
    // The career flag is the only difference between the two callers: false when the record is
    // created, true when it is reset.
    r.setCareerFlag(career);
    return r;
}

TSenseiRec TSenseiRec::createdAdministrator(const QByteArray &newPassword, const QByteArray &adminPassword)
{
    return administrator(newPassword, adminPassword, false);
}

TSenseiRec TSenseiRec::resetAdministrator(const QByteArray &newPassword, const QByteArray &resetPassword)
{
    return administrator(newPassword, resetPassword, true);
}

TSenseiRec TSenseiRec::bulkEntryProfile(const QByteArray &newPassword)
{
    // Record 60 holds teacher number 61, and all of its 3 × 12 elective flags are set.
    TSenseiRec r = newRecord(BulkEntryIndex + 1, newPassword);
    for (int g = 1; g <= 3; ++g)
        for (int k = 1; k <= ElectiveCount; ++k)
            r.setElectiveFlag(g, k, true);
    return r;
}

QString teacherMasterPath(const QString &folder) { return joinPath(folder, QStringLiteral("data/teacher/master.dat")); }
QString summaryPath(const QString &folder, int grade) { return gradeFilePath(folder, grade, QStringLiteral("s")); }
QString monthlyPath(const QString &folder, int grade, int month)
{
    return gradeFilePath(folder, grade, QStringLiteral("s%1").arg(month));
}

namespace {
template <typename Rec> std::vector<Rec> readRecords(const QString &path, int count)
{
    RecordFile file(path, Rec::Size);
    std::vector<Rec> out;
    out.reserve(size_t(count));
    // Each record that is read is moved into its typed view.
    for (Record &r : file.readAll(count))
        out.emplace_back(std::move(r));
    return out;
}
} // namespace

std::vector<TMeiboRec> readRoster(const QString &path, int count) { return readRecords<TMeiboRec>(path, count); }
std::vector<TKyoukaRec> readSubjectFile(const QString &path, int count) { return readRecords<TKyoukaRec>(path, count); }
std::vector<TSenseiRec> readTeacherMaster(const QString &path, int count)
{
    return readRecords<TSenseiRec>(path, count);
}

std::optional<TSchoolRec> TSchoolRec::read(const QString &programFolder)
{
    const QString path = joinPath(programFolder, QStringLiteral("data/tvrreg.dat"));
    // A missing file is the only case that returns no record.
    if (!fileExists(path))
        return std::nullopt;
    RecordFile file(path, Size);
    const Record r = file.read(0);
    return TSchoolRec{r.string(23, 40), r.string(64, 40)};
}

QString TSchoolRec::shownSchoolName(const std::optional<TSchoolRec> &rec)
{
    return (rec ? sjis::decode(rec->schoolName) : QStringLiteral("○○市立△△")) + QStringLiteral("中学校");
}

} // namespace tvr
