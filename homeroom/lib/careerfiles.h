#pragma once

#include "homeroom/lib/careercolumns.h"
#include "platform/fields.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// The career-guidance files of grade 3 under the program folder's data/sinro/,
// shared with the career-guidance program: koukou.dat (high schools and their
// courses, read only), tvs.dat (career choices and exams) and tvsj.dat
// (personal data), the last two indexed by the grade-3 student slot. Nothing
// here creates or resizes them; a save rewrites only the fields the career
// grid shows, every other byte stays as the file holds it.
namespace tvr {

namespace career {

constexpr int KoukouSize = 300;
constexpr int KoukouRecords = 400;
constexpr int SinroSize = 360; // TSinroRec, tvs.dat
constexpr int KojinSize = 196; // TSinroKojinRec, tvsj.dat

// Relative names of the four files and of the sibling program's executable.
QString koukouPath(const QString &programFolder);
QString sinroPath(const QString &programFolder);
QString kojinPath(const QString &programFolder);

// One field of tvs.dat or tvsj.dat and the grid column that shows it.
struct Field
{
    enum File
    {
        Sinro,
        Kojin
    };
    enum Kind
    {
        Byte,
        Int32,
        String
    };
    File file;
    int offset;
    Kind kind;
    int size; // n of a string[n]
    int column;
};
// Every field that has a grid column, in column order.
const std::vector<Field> &fields();
// The field of a grid column, or nullptr.
const Field *fieldOfColumn(int column);

// The text form of a field: a byte or int32 of 0 is empty, any other value its
// decimal text (negative with its sign); a string as stored.
QString fieldText(const Record &record, const Field &field);

// The value a cell stores, or nullopt when the cell cannot be stored: empty is
// 0; otherwise, with the blanks at its end removed, a whole number (int32: an
// optional minus sign and digits within 32 bits; byte: digits 0..255). A
// string field takes the CP932 bytes of the cell cut to its size at a whole
// character; nullopt when a character has no CP932 form.
std::optional<qint32> cellNumber(const QString &cell, Field::Kind kind);
std::optional<QByteArray> cellString(const QString &cell, int size);

// A koukou.dat record (read only).
class TKoukouRec
{
public:
    explicit TKoukouRec(Record raw) : m_rec(std::move(raw)) {}
    qint32 schoolCode() const { return m_rec.int32(4); }
    QByteArray highSchoolName() const { return m_rec.string(8, 24); }
    int kind() const { return m_rec.byte(33); }
    int category() const { return m_rec.byte(34); }
    // Course k 1..9.
    int courseSex(int k) const { return m_rec.byte(35 + 22 * (k - 1)); }
    QByteArray courseName(int k) const { return m_rec.string(36 + 22 * (k - 1), 20); }

private:
    Record m_rec;
};

// One row of a pick list: the school-course code, "school course", and in the
// private list the sexes ("男女", "男", "女" or empty).
struct PickRow
{
    QString code;
    QString name;
    QString sex;
};

struct PickLists
{
    QList<PickRow> privateList; // category 1 or 3
    QList<PickRow> publicList;  // any other category
};

// The pick lists of koukou.dat's records in order: each offered course (named;
// course 1 not when kind is 2) gives the code schoolCode × 10 + k, and a school
// with two or more listed courses one more row "school 未定" with code
// schoolCode × 10. Records with kind 0 or schoolCode <= 0 are skipped. Codes are
// computed in 64 bits.
PickLists pickLists(const std::vector<TKoukouRec> &records);
// Reads the first 400 records of koukou.dat; throws tvr::Error when the file is
// missing or shorter.
std::vector<TKoukouRec> readKoukou(const QString &programFolder);

// The name of the last row of a list holding the code, or empty.
QString pickName(const QList<PickRow> &list, const QString &code);

// A student row as loaded: the slot, the 85 cells and the records it was loaded
// from (a save writes a cell only when it differs from what these showed).
struct LoadedRow
{
    int slot = 0;
    QStringList cells;
    Record sinro;
    Record kojin;
    QStringList realNames; // the four legal-name cells as loaded
};

// "familyName givenName" as the grid shows it: joined when their bytes add up
// to more than 6, with a full-width blank when 1..6, empty when both are.
QByteArray shownName(const QByteArray &family, const QByteArray &given);

// The rows of the enrolled students of grade-3 class `cls` (1..9), slots in
// ascending order: class, shown number (girls from `woman`), mixed number,
// name, the fields of tvs.dat and tvsj.dat and the four legal names (columns
// 80..83). Names, type characters and school names are not filled here.
// Throws tvr::Error for a missing file or a record beyond a file's end.
std::vector<LoadedRow> loadClass(const QString &programFolder, int cls, int woman);

// Where a save writes: the career files of the program folder, its grade-3
// roster, and in client mode the data folder's grade-3 roster first.
struct SaveTarget
{
    QString programFolder;
    QString dataFolder; // empty or the program folder: no second roster
    int woman = 31;
};

// Writes the rows (cells as the grid holds them, in any order) back: every
// cell that differs from the loaded row of its slot replaces its field; the
// legal names go to the roster(s), scrambled. Rows without a class are passed
// over. Everything is checked first (every cell, every slot, every file's
// size); a refusal throws tvr::Error naming the student and the column, and
// nothing is written. The files are then replaced whole in one batch: all
// new, or all as they were. `loaded` is keyed by slot.
void saveClass(const SaveTarget &target, const QList<QStringList> &rows, const std::map<int, LoadedRow> &loaded);

} // namespace career
} // namespace tvr
