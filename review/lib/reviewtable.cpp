/*
 * Builds and stores the review screen's whole-grade table. readReviewSetup gathers the session,
 * settings and teacher record into a ReviewSetup. ReviewTable::load(setup) reads the roster and
 * subject files and checks their sizes, then the vector overload fills every row's text cells and
 * keeps each row's loaded code words. save later re-reads the subject file under a lock and writes
 * only the code words whose cells differ from those kept; every other byte stays as it is in the
 * file at save time. m_complete is cleared at the start of each load and set only after every row
 * is filled, and save refuses to run without it.
 */
#include "review/lib/reviewtable.h"

#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/subjectfile.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/fields.h"
#include "platform/savelock.h"
#include "platform/recordfile.h"
#include "scores/lib/gradetable.h"

#include <QDir>
#include <QFileInfo>

namespace tvr {

QString ReviewSetup::rosterFilePath() const { return rosterPath(dataFolder, grade); }

QString ReviewSetup::subjectFilePath() const { return subjectPath(dataFolder, grade, subject); }

QString ReviewSetup::gradeLabel() const { return QString::number(grade) + QStringLiteral("年"); }

QString ReviewSetup::subjectLabel() const
{
    static const char *const labels[SubjectCount]
        = {"国語科", "社会科", "数学科", "理科", "英語科", "音楽科", "美術科", "体育科", "技術家庭科"};
    // qBound clamps the subject into 1..SubjectCount, so an out-of-range subject picks the first
    // or last label and never indexes past the array; subject 0 gives "国語科".
    return QString::fromUtf8(labels[qBound(1, subject, SubjectCount) - 1]);
}

QString ReviewSetup::teacherLabel() const { return sjis::decode(teacherName) + QStringLiteral(" 先生"); }

ReviewSetup readReviewSetup(const QString &programFolder, const QString &dataFolder)
{
    ReviewSetup s;
    s.programFolder = programFolder;
    s.dataFolder = dataFolder;

    // Woman and the period names come from the data folder's settings, not the program folder.
    const Settings settings = Settings::in(dataFolder);
    s.woman = settings.woman();
    for (int n = 1; n <= 4; ++n)
        s.periodNames[size_t(n - 1)] = settings.hyoName(n);

    // Grade, subject, teacher, classes and gender scope come from the session. The elective names
    // and flags below are keyed by grade and subject, so they must be read after this.
    s.setWorking(Session::load(programFolder).working());
    for (int k = 1; k <= ElectiveCount; ++k)
        s.electiveNames[size_t(k - 1)] = settings.electiveName(s.grade, s.subject, k);
    if (s.genderScope != 'b' && s.genderScope != 'm' && s.genderScope != 'w')
        throw Error(QStringLiteral("セッションファイルの男女の区分が正しくありません"));

    // Teacher numbers start at 1 and records at 0, so teacher n is record n−1.
    RecordFile master(teacherMasterPath(programFolder), TSenseiRec::Size);
    const TSenseiRec teacher(master.read(s.teacherNo - 1));
    for (int k = 1; k <= ElectiveCount; ++k)
        s.electiveInCharge[size_t(k - 1)] = teacher.electiveFlag(s.grade, k);
    return s;
}

// One empty text cell for every row and column, plus one array of code words per row for save to
// compare against.
ReviewTable::ReviewTable() : m_cells(size_t(Rows) * ReviewCol::Count), m_loadedCodes(Rows) {}

QString ReviewTable::text(int row, int col) const { return sjis::decode(cell(row, col)); }

int ReviewTable::scopeCount(int slot) const
{
    int n = 0;
    // A row counts only when its scope cell is exactly "t".
    for (int r = 0; r < Rows; ++r)
        n += flag(r, ReviewCol::scope(slot));
    return n;
}

void ReviewTable::load(const ReviewSetup &setup, const std::vector<TMeiboRec> &roster,
                       const std::vector<TKyoukaRec> &subjects)
{
    // Cleared first, so a throw anywhere below leaves the table marked incomplete and save refuses
    // it.
    m_complete = false;
    if (int(roster.size()) < Rows || int(subjects.size()) < Rows)
        throw Error(QStringLiteral("名簿または教科のファイルのレコードが足りません"));
    auto tf = [](bool b) { return b ? QByteArrayLiteral("t") : QByteArrayLiteral("f"); };
    auto num = [](int v) { return QByteArray::number(v); };
    for (int r = 0; r < Rows; ++r) {
        const TMeiboRec &m = roster[size_t(r)];
        const TKyoukaRec &k = subjects[size_t(r)];
        const int cls = classOfSlot(r);
        const bool boy = !isGirlPlace(placeOfSlot(r));
        // Sex is taken from the slot's place, not from the roster's sex field: 'b' keeps everyone,
        // 'm' only boys' places, 'w' only girls' places.
        const bool genderOk
            = setup.genderScope == 'b' || (setup.genderScope == 'm' && boy) || (setup.genderScope == 'w' && !boy);
        // A row is in scope only when the student is enrolled, is marked for this subject's
        // column, is in a flagged class, sits in the class of the slot itself, and passes the
        // gender filter.
        const bool inScope = m.enrolled() && m.evalCol(setup.subject, setup.column) && setup.classFlags[size_t(cls - 1)]
                             && m.classNumber() == cls && genderOk;

        setCell(r, ReviewCol::ClassNo, num(m.classNumber()));
        setCell(r, ReviewCol::ShownNo, num(shownNumber(m.number(), setup.woman)));
        setCell(r, ReviewCol::MixedNo, num(m.mixedNo()));
        setCell(r, ReviewCol::FullName, tableName(m.familyName(), m.givenName()));
        setCell(r, ReviewCol::Sex, m.sex());
        setCell(r, ReviewCol::Enrolled, tf(m.enrolled()));
        setCell(r, ReviewCol::PeriodScope, tf(inScope));
        for (int e = 1; e <= ElectiveCount; ++e)
            setCell(r, ReviewCol::electiveMember(e), tf(m.elective(setup.subject, e)));
        // Code j of slot n goes to m_loadedCodes index 7(n−1)+j. That is also its column's offset
        // from ReviewCol::code(1,0), so save can walk the cells and the kept words with one index;
        // slot 3 mark A is index 19.
        for (int n = 1; n <= EvalSlotCount; ++n) {
            for (int j = 0; j < 7; ++j) {
                const qint16 code = j < 5 ? k.viewpoint(n, j + 1) : j == 5 ? k.markA(n) : k.markB(n);
                const qint16 total = j < 5 ? k.totalViewpoint(n, j + 1) : j == 5 ? k.totalMarkA(n) : k.totalMarkB(n);
                setCell(r, ReviewCol::code(n, j), num(code));
                setCell(r, ReviewCol::total(n, j), num(total));
                m_loadedCodes[size_t(r)][size_t(7 * (n - 1) + j)] = code;
            }
            for (int which = 0; which < 2; ++which) {
                const qint16 total = which == 0 ? k.totalMarkA(n) : k.totalMarkB(n);
                setCell(r, ReviewCol::rank(n, which), num(k.rank(n, which)));
                setCell(r, ReviewCol::testPart(n, which), num(k.testPart(n, which)));
                // The non-test part is derived, not stored: a total of 80 with a test part of 55
                // gives 25.
                setCell(r, ReviewCol::otherPart(n, which), num(total - k.testPart(n, which)));
            }
        }
        const int own = m.classNumber();
        // Class 0 or a class above ClassesInUse gets "f" before classFlags is indexed, so it never
        // reads outside the array.
        setCell(r, ReviewCol::ClassInCharge, tf(own >= 1 && own <= ClassesInUse && setup.classFlags[size_t(own - 1)]));
        setCell(r, ReviewCol::SlotIndex, num(r));
        setCell(r, ReviewCol::FamilyReading, m.familyKana());
    }
    // Set only once all Rows rows are filled.
    m_complete = true;
}

void ReviewTable::load(const ReviewSetup &setup)
{
    // Cleared before any file is opened, so a size or read error leaves save blocked.
    m_complete = false;
    const QString subjectFile = setup.subjectFilePath();
    RecordFile subjects(subjectFile, TKyoukaRec::Size);
    // Checks the subject file's size against the whole-file rule before any record is read.
    requireWholeSubjectFile(subjectFile, QFileInfo(subjectFile).size());
    const QString rosterFile = setup.rosterFilePath();
    RecordFile roster(rosterFile, TMeiboRec::Size);
    const qint64 rosterSize = QFileInfo(rosterFile).size();
    // The roster must be whole records and at least Rows of them; a trailing partial record is
    // rejected even when there are enough full ones.
    if (rosterSize % TMeiboRec::Size != 0 || rosterSize < qint64(Rows) * TMeiboRec::Size)
        throw Error(QStringLiteral("ファイルの大きさが正しくありません: %1 (%2 バイト)")
                        .arg(QDir::toNativeSeparators(rosterFile))
                        .arg(rosterSize));
    std::vector<TMeiboRec> students;
    // Only the first Rows records are used, even when the roster has more.
    for (Record &raw : roster.readAll(Rows))
        students.emplace_back(std::move(raw));
    std::vector<TKyoukaRec> records;
    for (Record &raw : subjects.readAll(Rows))
        records.emplace_back(std::move(raw));
    load(setup, students, records);
}

qint16 codeWord(const QByteArray &cell)
{
    bool ok = false;
    const int v = cell.toInt(&ok);
    // Text that is not a number, or is outside the 16-bit range, becomes 0: "abc" and "40000" both
    // give 0, "-5" gives −5.
    return ok && v >= -32768 && v <= 32767 ? qint16(v) : qint16(0);
}

void ReviewTable::save(const QString &path)
{
    // Checked before the lock is taken, so an incomplete table never touches the file.
    if (!m_complete)
        throw Error(QStringLiteral("データが正しく読み込まれていないため保存できません"));
    // The lock is held until the function returns, so the read and the write below form one step.
    const SaveLock lock(path);
    QByteArray file = readWholeFile(path);
    requireWholeSubjectFile(path, file.size());
    // Starts as the kept words and changes only where a word is written. It replaces m_loadedCodes
    // only after writeWholeFile returns, so a throwing write leaves the comparison base unchanged.
    std::vector<std::array<qint16, CodeWords>> written = m_loadedCodes;
    for (int r = 0; r < Rows; ++r) {
        char *rec = file.data() + qint64(r) * TKyoukaRec::Size;
        for (int i = 0; i < CodeWords; ++i) {
            const qint16 now = codeWord(cell(r, ReviewCol::code(1, 0) + i));
            // The comparison is with the codes as loaded, not with the file now. A word changed in
            // the file by someone else, and left alone in the grid, keeps the file's value.
            if (now == m_loadedCodes[size_t(r)][size_t(i)])
                continue;
            // Each code is a little-endian 16-bit word after the first mark set's offset. Index 8
            // (slot 2, viewpoint B) lands 16 bytes in.
            const int at = TKyoukaRec::markSetOffset(1) + 2 * i;
            writeLe16(rec + at, now);
            written[size_t(r)][size_t(i)] = now;
        }
    }
    writeWholeFile(path, file);
    m_loadedCodes = std::move(written);
}

} // namespace tvr
