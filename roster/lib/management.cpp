/*
 * Turns each grade's roster into a grid of text rows and back. gradeRows reads every slot into a
 * 136-cell row, with enrolment shown as 在/無 and every mark as ○/×; the screen edits cells directly
 * or through toggle. save runs check over all rows first, then loads the roster of each grade that
 * has rows and lets apply write each row into the slot its class and shown number name. All the
 * changed rosters are then committed in one batch under one lock.
 */
#include "roster/lib/management.h"

#include "core/lib/accounts.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/savelock.h"
#include "platform/recordfile.h"

#include <memory>

namespace tvr::manage {
namespace {

// Indexed by subject − 1; headings builds its titles in the same order that evalColumn and
// electiveColumn count columns.
const char16_t *const abbreviations[SubjectCount] = {u"国", u"社", u"数", u"理", u"英", u"音", u"美", u"体", u"技"};

QString mark(bool on) { return on ? QStringLiteral("○") : QStringLiteral("×"); }

// Half-width digits only (the screen says so); nullopt for anything else.
std::optional<int> digits(const QString &text)
{
    // At most 9 digits keeps value below 1,000,000,000, inside an int: "0042" gives 42; empty text
    // or any non-ASCII digit gives nullopt.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// nameColumns[f] and nameLabels[f] belong together: check reports a bad column f under label f.
const int nameColumns[4] = {Family, Given, FamilyKana, GivenKana};
const char16_t *const nameLabels[4] = {u"姓", u"名", u"ふりがな姓", u"ふりがな名"};

QString whoOf(const QStringList &row)
{
    return QStringLiteral("%1年%2組%3番").arg(row[Grade], row[Class], row[Number]);
}

std::optional<int> slotOfRow(const QStringList &row, int woman)
{
    const auto cls = digits(row[Class]);
    const auto shown = digits(row[Number]);
    // Class must lie in 1..ClassesInUse before slotOfShown maps the shown number back to a slot
    // using woman.
    if (!cls || !shown || *cls < 1 || *cls > ClassesInUse)
        return std::nullopt;
    return slotOfShown(*cls, *shown, woman);
}

} // namespace

QStringList headings()
{
    QStringList h
        = {QStringLiteral("年"), QStringLiteral("組"), QStringLiteral("番"),         QStringLiteral("混"),
           QStringLiteral("姓"), QStringLiteral("名"), QStringLiteral("ふりがな姓"), QStringLiteral("ふりがな名"),
           QStringLiteral("性"), QStringLiteral("在")};
    // Marks come first, two per subject (国1, 国2, 社1 …), then ElectiveCount electives per subject,
    // matching the cell order of gradeRows.
    for (int s = 1; s <= SubjectCount; ++s)
        for (int c = 1; c <= 2; ++c)
            h << QString::fromUtf16(abbreviations[s - 1]) + QString::number(c);
    for (int s = 1; s <= SubjectCount; ++s)
        for (int e = 1; e <= ElectiveCount; ++e)
            h << QString::fromUtf16(abbreviations[s - 1]) + QLatin1Char('S') + QString::number(e);
    return h;
}

QList<QStringList> gradeRows(const RosterImage &roster, int grade, int classes, int woman)
{
    QList<QStringList> rows;
    // classes is clamped first: classes 3 gives slots 0..149, and a negative value gives no rows
    // at all.
    const int count = qBound(0, classes, ClassesInUse) * SlotsPerClass;
    rows.reserve(count);
    for (int slot = 0; slot < count; ++slot) {
        const TMeiboRec rec = roster.record(slot);
        QStringList row;
        row.reserve(ColumnCount);
        // Grade, class and number come from the slot (the record's own bytes
        // agree with it), so every row goes back to the slot it came from.
        row << QString::number(grade) << QString::number(classOfSlot(slot))
            << QString::number(shownNumber(storedNumber(placeOfSlot(slot)), woman)) << QString::number(rec.mixedNo())
            << sjis::decode(rec.familyName()) << sjis::decode(rec.givenName()) << sjis::decode(rec.familyKana())
            << sjis::decode(rec.givenKana()) << sjis::decode(rec.sex())
            << (rec.enrolled() ? QStringLiteral("在") : QStringLiteral("無"));
        for (int s = 1; s <= SubjectCount; ++s)
            row << mark(rec.evalCol(s, 1)) << mark(rec.evalCol(s, 2));
        for (int s = 1; s <= SubjectCount; ++s)
            for (int e = 1; e <= ElectiveCount; ++e)
                row << mark(rec.elective(s, e));
        rows.append(std::move(row));
    }
    return rows;
}

bool editable(int column) { return column >= Mixed && column <= GivenKana; }

bool toggle(QStringList &row, int column)
{
    // Short rows and every column left of the enrolment cell (grade, class, number, names, sex)
    // are never toggled.
    if (row.size() < ColumnCount || column < Enrolled || column >= ColumnCount)
        return false;
    if (column == Enrolled) {
        row[Enrolled] = row[Enrolled] == QStringLiteral("在") ? QStringLiteral("無") : QStringLiteral("在");
        return true;
    }
    // Marks are frozen while the row reads 無; turning enrolment off leaves the marks as they were.
    if (row[Enrolled] != QStringLiteral("在"))
        return false;
    row[column] = row[column] == QStringLiteral("○") ? QStringLiteral("×") : QStringLiteral("○");
    return true;
}

std::optional<Problem> check(const QList<QStringList> &rows, int woman)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        // The first problem found ends the check; a row too short to read reports column 0.
        if (row.size() < ColumnCount)
            return Problem{i, 0, QStringLiteral("名簿の行が正しくありません")};
        const auto grade = digits(row[Grade]);
        if (!grade || *grade < 1 || *grade > GradeCount || !slotOfRow(row, woman))
            return Problem{i, Number, QStringLiteral("%1は名簿の位置にあたりません").arg(whoOf(row))};
        const auto mixed = digits(row[Mixed]);
        // 0 is accepted and 50 is the top: "50" passes, "51" fails.
        if (!mixed || *mixed > 50)
            return Problem{i, Mixed,
                           QStringLiteral("%1の混合番号「%2」が正しくありません\r"
                                          "混合番号は0～50の半角数字で入力してください")
                               .arg(whoOf(row), row[Mixed])};
        for (int f = 0; f < 4; ++f)
            if (!sjis::tryEncode(row[nameColumns[f]]))
                return Problem{i, nameColumns[f],
                               QStringLiteral("%1の%2に使用できない文字が含まれています")
                                   .arg(whoOf(row), QString::fromUtf16(nameLabels[f]))};
    }
    return std::nullopt;
}

void apply(RosterImage &roster, const QList<QStringList> &rows, int grade, int woman)
{
    const QString gradeText = QString::number(grade);
    for (const QStringList &row : rows) {
        // Rows of other grades are skipped, so save can hand all rows over once per grade.
        if (row.size() < ColumnCount || row[Grade] != gradeText)
            continue;
        const auto slot = slotOfRow(row, woman);
        const auto mixed = digits(row[Mixed]);
        // The checks are repeated here because apply may be called alone; a bad row throws before
        // its slot is touched, but rows applied earlier stay changed in the image.
        if (!slot || !mixed || *mixed > 50)
            throw Error(QStringLiteral("%1の行が正しくありません").arg(whoOf(row)));
        TMeiboRec rec = roster.record(*slot);
        rec.setMixedNo(*mixed);
        // A name nobody changed keeps its bytes (﨑 stays ED 95 or FA B1 as it came).
        rec.setFamilyName(fieldBytes(row[Family], rec.familyName(), QStringLiteral("姓")));
        rec.setGivenName(fieldBytes(row[Given], rec.givenName(), QStringLiteral("名")));
        rec.setFamilyKana(fieldBytes(row[FamilyKana], rec.familyKana(), QStringLiteral("ふりがな姓")));
        rec.setGivenKana(fieldBytes(row[GivenKana], rec.givenKana(), QStringLiteral("ふりがな名")));
        rec.setEnrolled(row[Enrolled] == QStringLiteral("在"));
        for (int s = 1; s <= SubjectCount; ++s) {
            for (int c = 1; c <= 2; ++c)
                rec.setEvalCol(s, c, row[evalColumn(s, c)] == QStringLiteral("○"));
            for (int e = 1; e <= ElectiveCount; ++e)
                rec.setElective(s, e, row[electiveColumn(s, e)] == QStringLiteral("○"));
        }
        roster.setRecord(*slot, rec);
    }
}

void save(const QString &programFolder, const QList<QStringList> &rows, int woman)
{
    if (const auto problem = check(rows, woman))
        throw Error(problem->message);
    // Indexed by grade 1..GradeCount; index 0 stays unused.
    bool present[GradeCount + 1] = {};
    for (const QStringList &row : rows)
        if (const auto g = digits(row[Grade]); g && *g >= 1 && *g <= GradeCount)
            present[*g] = true;
    // Every roster is read and changed before the first one is written, so a
    // grade whose file cannot be read stops the save with nothing written.
    QStringList files;
    for (int g = 1; g <= GradeCount; ++g)
        if (present[g])
            files.append(rosterPath(programFolder, g));
    // The lock covers every roster to be written and is held from before the first read until the
    // commit.
    const SaveLock lock(files);
    std::vector<std::pair<int, RosterImage>> images;
    for (int g = 1; g <= GradeCount; ++g) {
        if (!present[g])
            continue;
        RosterImage image = RosterImage::load(rosterPath(programFolder, g));
        apply(image, rows, g, woman);
        images.emplace_back(g, std::move(image));
    }
    AtomicBatch batch; // the grades' rosters all change, or none
    for (const auto &[g, image] : images)
        batch.add(rosterPath(programFolder, g), image.bytes());
    batch.commit(lock);
}

} // namespace tvr::manage
