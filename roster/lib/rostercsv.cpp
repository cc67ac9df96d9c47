/*
 * Turns the lines of a roster CSV into fixed-size rows of seven fields, checks each row into
 * either a student record or a list of reasons, and writes the passing rows into a grade's roster
 * file. Bytes go from splitRosterCsvBytes through decodeRosterLine to checkRosterLine, which can
 * also take the row's original bytes so names keep the file's own encoding. checkMarkedRosterLines
 * applies the grid's marks on top of that check. importStudents then copies each passing row's
 * student into its slot of a RosterImage and saves the image once.
 */
#include "roster/lib/rostercsv.h"

#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/csvfile.h"
#include "platform/savelock.h"
#include "roster/lib/rosterimage.h"

#include <QStringList>

#include <optional>

namespace tvr {
namespace {

// Optional sign, then half-width digits only; the CSV keeps spaces, so " 5"
// is not a number.
std::optional<int> wholeNumber(const QString &text)
{
    // A leading sign is removed first; a lone "+" or "-" leaves nothing after it and is refused by
    // the length test below.
    int i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        i = 1;
    }
    // At most nine digits are allowed after the sign, so the largest value, 999999999, stays below
    // the int limit and the loop cannot overflow; an empty string fails here too.
    if (i >= text.size() || text.size() - i > 9)
        return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

// A name field's label, used in messages, and its byte limit; the array's order matches fields 3
// to 6 of a line.
struct NameField
{
    const char16_t *label;
    int maxBytes;
};
const NameField nameFields[4] = {{u"姓", 8}, {u"名", 8}, {u"ふりがな(姓)", 12}, {u"ふりがな(名)", 12}};

} // namespace

std::vector<RosterCsvBytes> splitRosterCsvBytes(const QList<QByteArray> &lines)
{
    // The vector always has RosterCsvRows entries, so entry i stands for line i of the file even
    // when the file is shorter; missing lines stay as empty fields.
    std::vector<RosterCsvBytes> rows(RosterCsvRows);
    const int n = std::min<int>(int(lines.size()), RosterCsvRows);
    for (int i = 0; i < n; ++i) {
        // The line is split at every comma, including one inside quotes, and each piece is
        // unquoted afterwards.
        const QList<QByteArray> fields = lines[i].split(',');
        for (int k = 0; k < RosterCsvFields && k < fields.size(); ++k)
            rows[size_t(i)][size_t(k)] = csvfile::unquote(fields[k]);
    }
    return rows;
}

RosterCsvLine decodeRosterLine(const RosterCsvBytes &fields)
{
    RosterCsvLine line;
    for (int k = 0; k < RosterCsvFields; ++k)
        line[size_t(k)] = sjis::decode(fields[size_t(k)]);
    return line;
}

std::vector<RosterCsvLine> splitRosterCsv(const QList<QByteArray> &lines)
{
    std::vector<RosterCsvLine> rows;
    rows.reserve(RosterCsvRows);
    for (const RosterCsvBytes &fields : splitRosterCsvBytes(lines))
        rows.push_back(decodeRosterLine(fields));
    return rows;
}

RosterRowCheck checkRosterLine(const RosterCsvLine &line, int woman, const RosterCsvBytes *source)
{
    RosterRowCheck check;
    QStringList why;

    const auto cls = wholeNumber(line[0]);
    if (!cls || *cls < 1 || *cls > 9)
        why << QStringLiteral("組が1～9の数ではありません");

    const auto shown = wholeNumber(line[1]);
    std::optional<int> slot;
    // The slot is looked up only when both the class and the shown number are in range, so a row
    // with no reasons always has a slot; the *slot below relies on this.
    if (!shown || *shown < 1 || *shown > 56) {
        why << QStringLiteral("番号が1～56の数ではありません");
    } else if (cls && *cls >= 1 && *cls <= 9) {
        slot = slotOfShown(*cls, *shown, woman);
        if (!slot)
            why << QStringLiteral("番号が男子(1～25)にも女子(%1～%2)にもあたりません").arg(woman).arg(woman + 24);
    }

    const auto mixed = wholeNumber(line[2]);
    if (!mixed || *mixed < 1 || *mixed > 50)
        why << QStringLiteral("混合番号が1～50の数ではありません");

    QByteArray names[4];
    for (int f = 0; f < 4; ++f) {
        const QString label = QString::fromUtf16(nameFields[f].label);
        const QString &text = line[size_t(3 + f)];
        // With source bytes the field may keep the file's encoding; without them it is encoded
        // afresh.
        const auto bytes = source ? sjis::tryEncodeKeeping(text, (*source)[size_t(3 + f)]) : sjis::tryEncode(text);
        // Only the first failing test of each field is reported, in this order, and a failing
        // field leaves its names entry empty.
        if (!bytes)
            why << QStringLiteral("%1に使用できない文字が含まれています").arg(label);
        else if (csvfile::hasControlCharacter(*bytes))
            why << QStringLiteral("%1に制御文字（タブなど）が含まれています").arg(label);
        else if (bytes->isEmpty())
            why << QStringLiteral("%1がありません").arg(label);
        else if (bytes->size() > nameFields[f].maxBytes)
            why << QStringLiteral("%1が%2バイトを超えています").arg(label).arg(nameFields[f].maxBytes);
        else
            names[f] = *bytes;
    }

    // ok depends only on the collected reasons; for example, class 0 together with a 9-byte 姓
    // gives two reasons joined by "、".
    check.ok = why.isEmpty();
    check.reason = why.join(QStringLiteral("、"));
    if (check.ok) {
        check.student.slot = *slot;
        check.student.mixedNo = *mixed;
        check.student.familyName = names[0];
        check.student.givenName = names[1];
        check.student.familyKana = names[2];
        check.student.givenKana = names[3];
    }
    return check;
}

std::vector<RosterRowCheck> checkRosterLines(const std::vector<RosterCsvLine> &lines, int woman,
                                             const std::vector<RosterCsvBytes> &sources)
{
    std::vector<RosterRowCheck> checks;
    checks.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        checks.push_back(checkRosterLine(lines[i], woman, i < sources.size() ? &sources[i] : nullptr));
    return checks;
}

std::vector<RosterRowCheck> checkMarkedRosterLines(const std::vector<RosterCsvLine> &lines,
                                                   const std::vector<bool> &marked, int woman,
                                                   const std::vector<RosterCsvBytes> &sources)
{
    std::vector<RosterRowCheck> checks = checkRosterLines(lines, woman, sources);
    for (size_t i = 0; i < checks.size(); ++i)
        if (i >= marked.size() || !marked[i])
            checks[i].ok = false;
    return checks;
}

QString rowMark(bool ok) { return ok ? QStringLiteral("○") : QStringLiteral("×"); }

int passedRows(const std::vector<RosterRowCheck> &checks)
{
    int n = 0;
    for (const RosterRowCheck &c : checks)
        n += c.ok ? 1 : 0;
    return n;
}

void createRosterFile(const QString &path, int grade)
{
    // The save lock is held through both building the image and writing it.
    const SaveLock lock(path);
    RosterImage::created(grade).save(path);
}

int importStudents(const QString &path, const std::vector<RosterRowCheck> &checks)
{
    // The lock is taken before the load and released after the save, so the whole read, change and
    // write runs under it.
    const SaveLock lock(path);
    RosterImage roster = RosterImage::load(path);
    int written = 0;
    for (const RosterRowCheck &check : checks) {
        if (!check.ok)
            continue;
        const ImportedStudent &s = check.student;
        // Each record is read from the in-memory image, so a later row for the same slot
        // overwrites what an earlier row wrote there.
        TMeiboRec rec = roster.record(s.slot);
        rec.setMixedNo(s.mixedNo);
        rec.setFamilyName(s.familyName);
        rec.setGivenName(s.givenName);
        rec.setEnrolled(true);
        rec.setFamilyKana(s.familyKana);
        rec.setGivenKana(s.givenKana);
        roster.setRecord(s.slot, rec);
        // This counts rows, not distinct slots.
        ++written;
    }
    // With no passing row the file is not rewritten.
    if (written > 0) {
        roster.save(path);
    }
    return written;
}

} // namespace tvr
