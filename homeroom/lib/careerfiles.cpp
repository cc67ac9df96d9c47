/*
 * Maps the career grid to the fixed-size records of tvs.dat, tvsj.dat and the grade-3 roster, and
 * carries edits back. loadClass reads one class's slots into LoadedRow values whose cells come
 * from fields() through fieldText. saveClass compares each grid row with its LoadedRow, turns each
 * differing cell into a Change through cellNumber or cellString, and checks every cell and slot
 * before writing. Then, under a SaveLock on all files, it patches whole-file Images in memory and
 * commits them together in one AtomicBatch. pickLists turns koukou.dat into the code-and-name
 * lists the grid chooses schools from.
 */
#include "homeroom/lib/careerfiles.h"

#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/savelock.h"
#include "platform/recordfile.h"

#include <QDir>

#include <array>
#include <limits>
#include <memory>

namespace tvr::career {
namespace {

// Every file here belongs to grade 3; the roster paths take this number.
constexpr int Grade = 3;

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// A whole file held in memory while a save changes records in it.
struct Image
{
    QString path;
    int recordSize;
    QByteArray bytes;

    void require(int slot) const
    {
        // Slot s needs (s + 1) × recordSize bytes; with SinroSize 360, slot 9 needs 3600, so mid
        // and replace stay inside the file's bytes.
        const qint64 need = qint64(slot + 1) * recordSize;
        if (bytes.size() < need)
            throw Error(QStringLiteral("ファイルの大きさが正しくありません: %1 (%2 バイト、%3 バイト必要)")
                            .arg(native(path))
                            .arg(bytes.size())
                            .arg(need));
    }
    // Copies one record out of the image; changes reach the image only through setRecord.
    Record record(int slot) const { return Record(bytes.mid(qsizetype(slot) * recordSize, recordSize)); }
    void setRecord(int slot, const Record &rec)
    {
        // Replaces exactly recordSize bytes at the slot's offset with the record's bytes.
        bytes.replace(qsizetype(slot) * recordSize, recordSize, rec.bytes());
    }
};

Image loadImage(const QString &path, int recordSize)
{
    if (!fileExists(path))
        throw Error(QStringLiteral("ファイルがありません: %1").arg(native(path)));
    // Only existence is checked here; each slot's size check comes later through require.
    return Image{path, recordSize, readWholeFile(path)};
}

QString trimEnd(const QString &text)
{
    qsizetype n = text.size();
    // Drops trailing characters at or below U+0020 (blanks and controls); a full-width blank is
    // above that and stays.
    while (n > 0 && text[n - 1].unicode() <= ' ')
        --n;
    return text.left(n);
}

// What a row changes: the new bytes of each changed field.
struct Change
{
    // Points into the static fields() table, which outlives every Change.
    const Field *field;
    qint32 number = 0; // a byte or int32 field
    QByteArray text;   // a string field, cut to its size
};

struct RowChanges
{
    int slot = 0;
    std::vector<Change> fields;
    // One entry per legal-name column 80..83, left empty when the cell equals the loaded name, so
    // applyNames leaves that part as stored.
    std::array<std::optional<QByteArray>, 4> realNames; // readable CP932, only when changed
};

QString studentLabel(const QStringList &row)
{
    // Class, number and name cells, as "2組15番 " followed by the name; every refusal message starts
    // with it.
    return row.value(0) + QStringLiteral("組") + row.value(1) + QStringLiteral("番 ") + row.value(3);
}

// Takes the record by value and returns the patched copy; only changes whose field belongs to the
// given file apply, so one change list serves both tvs.dat and tvsj.dat.
Record applied(Record rec, const std::vector<Change> &changes, Field::File file)
{
    for (const Change &c : changes) {
        if (c.field->file != file)
            continue;
        if (c.field->kind == Field::String) {
            rec.setString(c.field->offset, c.field->size, c.text);
        } else if (c.field->kind == Field::Byte) {
            // cellNumber keeps byte values in 0..255, so this cast keeps the value.
            rec.setByte(c.field->offset, quint8(c.number));
        } else {
            rec.setInt32(c.field->offset, c.number);
        }
    }
    return rec;
}

// Only cells whose text differs from fieldText of the loaded record become changes, so an
// untouched cell leaves its stored bytes as they are.
RowChanges changesOf(const QStringList &row, const LoadedRow &loaded)
{
    RowChanges out;
    out.slot = loaded.slot;
    const QString who = studentLabel(row);
    // Columns without a Field (fixed columns, type characters, private-list names) are never
    // written from here.
    for (const Field &f : fields()) {
        const QString cell = row.value(f.column);
        const Record &from = f.file == Field::Sinro ? loaded.sinro : loaded.kojin;
        if (cell == fieldText(from, f))
            continue;
        if (f.kind == Field::String) {
            const auto bytes = cellString(cell, f.size);
            // Any refused cell throws before saveClass takes the lock or reads a file, so nothing
            // is written.
            if (!bytes)
                throw Error(who + QStringLiteral("の「") + columnLabel(f.column)
                            + QStringLiteral("」に使用できない文字が含まれています"));
            out.fields.push_back({&f, 0, *bytes});
        } else {
            const auto n = cellNumber(cell, f.kind);
            if (!n)
                throw Error(who + QStringLiteral("の「") + columnLabel(f.column) + QStringLiteral("」の値「") + cell
                            + QStringLiteral("」が正しくありません"));
            out.fields.push_back({&f, *n, QByteArray()});
        }
    }
    // Legal names live in the roster, not in a Field: family and given names are cut to 20 bytes,
    // their readings to 30.
    for (int k = 0; k < 4; ++k) {
        const int column = 80 + k;
        const QString cell = row.value(column);
        if (cell == loaded.realNames.value(k))
            continue;
        const auto bytes = cellString(cell, k < 2 ? 20 : 30);
        if (!bytes)
            throw Error(who + QStringLiteral("の「") + columnLabel(column)
                        + QStringLiteral("」に使用できない文字が含まれています"));
        out.realNames[size_t(k)] = *bytes;
    }
    return out;
}

void applyNames(Image &roster, const RowChanges &row)
{
    // Only the parts that changed are set; the TMeiboRec setters decide how their bytes are
    // stored.
    TMeiboRec rec(roster.record(row.slot));
    if (row.realNames[0])
        rec.setRealFamilyName(*row.realNames[0]);
    if (row.realNames[1])
        rec.setRealGivenName(*row.realNames[1]);
    if (row.realNames[2])
        rec.setRealFamilyKana(*row.realNames[2]);
    if (row.realNames[3])
        rec.setRealGivenKana(*row.realNames[3]);
    roster.setRecord(row.slot, rec.raw());
}

} // namespace

QString koukouPath(const QString &programFolder) { return programFolder + QStringLiteral("data/sinro/koukou.dat"); }
QString sinroPath(const QString &programFolder) { return programFolder + QStringLiteral("data/sinro/tvs.dat"); }
QString kojinPath(const QString &programFolder) { return programFolder + QStringLiteral("data/sinro/tvsj.dat"); }

const std::vector<Field> &fields()
{
    static const std::vector<Field> table = [] {
        std::vector<Field> f;
        // The helpers append in call order, so the table runs in ascending column order; b, i and
        // s make tvs.dat byte, int32 and 20-byte string fields, k a tvsj.dat string of the given
        // size.
        const auto b = [&f](int offset, int column) { f.push_back({Field::Sinro, offset, Field::Byte, 0, column}); };
        const auto i = [&f](int offset, int column) { f.push_back({Field::Sinro, offset, Field::Int32, 0, column}); };
        const auto s = [&f](int offset, int column) { f.push_back({Field::Sinro, offset, Field::String, 20, column}); };
        const auto k = [&f](int offset, int size, int column) {
            f.push_back({Field::Kojin, offset, Field::String, size, column});
        };
        // b(2, 4) stores column 4 as the byte at offset 2, i(4, 6) column 6 as the int32 at offset
        // 4.
        b(2, 4), i(4, 6), b(8, 8), i(12, 10), i(16, 12), i(20, 14);
        b(24, 16), i(28, 18), b(32, 20), i(36, 22), i(40, 24), i(44, 26);
        b(48, 28), i(52, 30), s(56, 32), s(77, 33), b(194, 34), i(196, 36);
        b(98, 38), i(100, 40), s(104, 42), s(125, 43), b(200, 44), i(204, 46);
        b(146, 48), i(148, 50), s(152, 52), s(173, 53), b(208, 54), i(212, 56);
        i(216, 58), s(220, 60), s(241, 61), i(264, 62), s(268, 64), s(289, 65), i(312, 66), s(316, 68), s(337, 69);
        k(187, 2, 70), k(190, 2, 71), k(193, 2, 72), k(3, 8, 73), k(12, 40, 74), k(53, 40, 75);
        k(94, 30, 76), k(125, 30, 77), k(156, 30, 78);
        return f;
    }();
    return table;
}

const Field *fieldOfColumn(int column)
{
    // Linear search over the 48 fields; each column appears at most once in the table.
    for (const Field &f : fields())
        if (f.column == column)
            return &f;
    return nullptr;
}

QString fieldText(const Record &record, const Field &field)
{
    switch (field.kind) {
    case Field::Byte: {
        const int v = record.byte(field.offset);
        // Zero shows as empty, which matches cellNumber reading an empty cell back as 0.
        return v == 0 ? QString() : QString::number(v);
    }
    case Field::Int32: {
        const qint32 v = record.int32(field.offset);
        return v == 0 ? QString() : QString::number(v);
    }
    // A string field shows the decoded bytes the record holds at its offset and size.
    case Field::String: return sjis::decode(record.string(field.offset, field.size));
    }
    return QString();
}

std::optional<qint32> cellNumber(const QString &cell, Field::Kind kind)
{
    // Empty means 0 before trimming; a cell of only blanks trims to empty and is refused below.
    if (cell.isEmpty())
        return 0;
    const QString text = trimEnd(cell);
    // A minus is taken only for int32 fields; for a byte field "-1" keeps its sign and fails the
    // digit test.
    const bool negative = kind == Field::Int32 && text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    // Only ASCII digits pass; full-width digits give nullopt.
    for (const QChar ch : digits) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (ch.unicode() - '0');
        // Stops once the magnitude passes 2^31, which still lets -2147483648 through and keeps the
        // next step within qint64.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    const qint64 low = kind == Field::Byte ? 0 : std::numeric_limits<qint32>::min();
    const qint64 high = kind == Field::Byte ? 255 : std::numeric_limits<qint32>::max();
    // "256" in a byte field is refused, while "-2147483648" in an int32 field gives its minimum.
    if (value < low || value > high)
        return std::nullopt;
    return qint32(value);
}

std::optional<QByteArray> cellString(const QString &cell, int size)
{
    const auto bytes = sjis::tryEncode(cell);
    if (!bytes)
        return std::nullopt;
    return sjis::cut(*bytes, size);
}

PickLists pickLists(const std::vector<TKoukouRec> &records)
{
    PickLists lists;
    for (const TKoukouRec &r : records) {
        // Records with kind 0 or a school code of 0 or below add no row.
        if (r.kind() == 0 || r.schoolCode() <= 0)
            continue;
        const bool isPrivate = r.category() == 1 || r.category() == 3;
        QList<PickRow> &list = isPrivate ? lists.privateList : lists.publicList;
        // Computed in 64 bits so a large code cannot overflow: code 1234 gives course codes
        // 12341..12349 and 12340 for the 未定 row.
        const qint64 school = qint64(r.schoolCode()) * 10;
        const QByteArray schoolName = r.highSchoolName();
        int added = 0;
        // Kind 2 starts at course 2, so its course 1 is never listed.
        for (int k = r.kind() == 2 ? 2 : 1; k <= 9; ++k) {
            const QByteArray course = r.courseName(k);
            // Unnamed courses add no row and don't count toward added.
            if (course.isEmpty())
                continue;
            PickRow row{QString::number(school + k), sjis::decode(schoolName + ' ' + course), QString()};
            if (isPrivate) {
                const int sex = r.courseSex(k);
                // Sex codes 1, 2 and 3 give 男女, 男 and 女, any other code empty; public rows always
                // leave it empty.
                row.sex = sex == 1   ? QStringLiteral("男女")
                          : sex == 2 ? QStringLiteral("男")
                          : sex == 3 ? QStringLiteral("女")
                                     : QString();
            }
            list.append(row);
            ++added;
        }
        // The 未定 row follows the school's own courses, only when at least two were listed.
        if (added >= 2)
            list.append(
                PickRow{QString::number(school), sjis::decode(schoolName) + QStringLiteral(" 未定"), QString()});
    }
    return lists;
}

std::vector<TKoukouRec> readKoukou(const QString &programFolder)
{
    RecordFile file(koukouPath(programFolder), KoukouSize);
    std::vector<TKoukouRec> records;
    for (Record &raw : file.readAll(KoukouRecords))
        records.emplace_back(std::move(raw));
    return records;
}

QString pickName(const QList<PickRow> &list, const QString &code)
{
    // Searches from the end, so when a code repeats the last row's name wins.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list[i].code == code)
            return list[i].name;
    return QString();
}

QByteArray shownName(const QByteArray &family, const QByteArray &given)
{
    // Lengths are CP932 byte counts, where a full-width character takes 2: names of 2 + 4 bytes
    // get the blank, 4 + 4 bytes are joined.
    const qsizetype length = family.size() + given.size();
    if (length > 6)
        return family + given;
    if (length >= 1)
        return family + sjis::bytes("　") + given;
    return QByteArray();
}

std::vector<LoadedRow> loadClass(const QString &programFolder, int cls, int woman)
{
    // Checked before any file is opened.
    if (cls < 1 || cls > ClassesInUse)
        throw Error(QStringLiteral("担任のクラスが正しくありません"));
    const std::vector<TMeiboRec> roster = readRoster(rosterPath(programFolder, Grade));
    RecordFile sinro(sinroPath(programFolder), SinroSize);
    RecordFile kojin(kojinPath(programFolder), KojinSize);
    std::vector<LoadedRow> rows;
    // slotOf(cls, 0) up to slotOf(cls + 1, 0) is the class's half-open slot range; unenrolled
    // slots give no row, so rows stay in ascending slot order.
    for (int slot = slotOf(cls, 0); slot < slotOf(cls + 1, 0); ++slot) {
        const TMeiboRec &m = roster[size_t(slot)];
        if (!m.enrolled())
            continue;
        LoadedRow row;
        row.slot = slot;
        // The records are kept whole in the row so changesOf compares cells against exactly what
        // was shown.
        row.sinro = sinro.read(slot);
        row.kojin = kojin.read(slot);
        QStringList cells;
        // Starts with 85 empty cells; columns without a field or name stay empty.
        for (int c = 0; c < ColumnCount; ++c)
            cells.append(QString());
        cells[0] = QString::number(m.classNumber());
        // The number goes through shownNumber with woman; saveClass maps it back with slotOfShown
        // and the same woman.
        cells[1] = QString::number(shownNumber(m.number(), woman));
        cells[2] = QString::number(m.mixedNo());
        cells[3] = sjis::decode(shownName(m.familyName(), m.givenName()));
        for (const Field &f : fields())
            cells[f.column] = fieldText(f.file == Field::Sinro ? row.sinro : row.kojin, f);
        row.realNames = {sjis::decode(m.realFamilyName()), sjis::decode(m.realGivenName()),
                         sjis::decode(m.realFamilyKana()), sjis::decode(m.realGivenKana())};
        for (int k = 0; k < 4; ++k)
            cells[80 + k] = row.realNames[k];
        row.cells = cells;
        rows.push_back(std::move(row));
    }
    return rows;
}

void saveClass(const SaveTarget &target, const QList<QStringList> &rows, const std::map<int, LoadedRow> &loaded)
{
    std::vector<RowChanges> changes;
    for (const QStringList &row : rows) {
        // Rows with an empty class cell are passed over.
        if (row.value(0).isEmpty())
            continue;
        bool okClass = false;
        bool okNumber = false;
        const int cls = row.value(0).toInt(&okClass);
        const int number = row.value(1).toInt(&okNumber);
        // Class and number must both parse and the class lie in 1..ClassesInUse before slotOfShown
        // is asked; any failure, or a slot missing from loaded, refuses the whole save.
        const std::optional<int> slot = okClass && okNumber && cls >= 1 && cls <= ClassesInUse
                                            ? slotOfShown(cls, number, target.woman)
                                            : std::nullopt;
        const auto from = slot ? loaded.find(*slot) : loaded.end();
        if (from == loaded.end())
            throw Error(studentLabel(row) + QStringLiteral("の組と番が正しくありません"));
        // Every row is converted before anything is locked, so a bad cell in the last row still
        // leaves every file untouched.
        changes.push_back(changesOf(row, from->second));
    }

    // The lock covers each file the batch will write.
    QStringList files{sinroPath(target.programFolder), kojinPath(target.programFolder)};
    // A second roster only when the data folder is set and is not the program folder; the same
    // test below decides whether its image is loaded.
    if (!target.dataFolder.isEmpty() && !sameFolder(target.dataFolder, target.programFolder))
        files.append(rosterPath(target.dataFolder, Grade));
    files.append(rosterPath(target.programFolder, Grade));
    const SaveLock lock(files);

    // Files are read only after the lock is taken.
    Image sinro = loadImage(sinroPath(target.programFolder), SinroSize);
    Image kojin = loadImage(kojinPath(target.programFolder), KojinSize);
    std::vector<Image> rosters;
    if (!target.dataFolder.isEmpty() && !sameFolder(target.dataFolder, target.programFolder))
        rosters.push_back(loadImage(rosterPath(target.dataFolder, Grade), TMeiboRec::Size));
    rosters.push_back(loadImage(rosterPath(target.programFolder, Grade), TMeiboRec::Size));
    // Every slot is checked against every file before the first record changes, so a short file
    // refuses the save with nothing written.
    for (const RowChanges &row : changes) {
        sinro.require(row.slot);
        kojin.require(row.slot);
        for (const Image &roster : rosters)
            roster.require(row.slot);
    }

    for (const RowChanges &row : changes) {
        // Rows are applied in order, so if two rows name the same slot the later row's changes
        // land over the earlier's.
        sinro.setRecord(row.slot, applied(sinro.record(row.slot), row.fields, Field::Sinro));
        kojin.setRecord(row.slot, applied(kojin.record(row.slot), row.fields, Field::Kojin));
        for (Image &roster : rosters)
            applyNames(roster, row);
    }
    // In client mode the batch's journal lies in the shared data folder, where
    // the next save of the roster on any PC finishes a stopped one first.
    AtomicBatch batch;
    // Rosters enter the batch first, the data folder's before the program folder's, then tvs.dat
    // and tvsj.dat; commit is given the lock.
    for (const Image &roster : rosters)
        batch.add(roster.path, roster.bytes);
    batch.add(sinro.path, sinro.bytes);
    batch.add(kojin.path, kojin.bytes);
    batch.commit(lock);
}

} // namespace tvr::career
