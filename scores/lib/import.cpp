/*
 * Builds an import table from a grade's roster and subject file, then checks CSV lines against it
 * and reports a result for each line. loadImportTable reads both files, and importTableOf fills
 * one Student per slot with the words of the chosen target. checkLine checks the fields of a
 * single line by themselves. checkLines then maps each accepted line to a slot through importSlot
 * and matches it against that student. For every line, only the first problem found is kept, and
 * Line::explanation and Preview::summary turn the results into text. sessionAllows decides whether
 * the session may import for the chosen grade and subject at all.
 */
#include "scores/lib/import.h"

#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/csvfile.h"

namespace tvr::scoreimport {

// Radio numbers up to TestCount are tests and higher ones are daily-score items; the number itself
// is kept as the index.
Target Target::testRadio(int n) { return Target{n <= TestCount ? Kind::Test : Kind::Daily, n}; }

Target Target::evaluationRadio(int n) { return Target{Kind::Evaluation, n}; }

int Target::byteOffset() const
{
    return isEvaluation() ? TKyoukaRec::markSetOffset(index) : TKyoukaRec::itemOffset(index);
}

// The table has SlotsPerGrade students. The roster.at and subject.at calls throw std::out_of_range
// when either list is shorter than that.
ImportTable importTableOf(const std::vector<TMeiboRec> &roster, const std::vector<TKyoukaRec> &subject,
                          const Choice &choice)
{
    const Target &t = choice.target;
    ImportTable table;
    table.students.resize(SlotsPerGrade);
    for (int r = 0; r < SlotsPerGrade; ++r) {
        const TMeiboRec &m = roster.at(size_t(r));
        const Record &k = subject.at(size_t(r)).raw();
        Student &s = table.students[size_t(r)];
        s.classNumber = m.classNumber();
        s.shownNumber = m.number() <= BoysPerClass ? m.number() : m.number() - 31 + choice.woman;
        s.mixedNo = QByteArray::number(m.mixedNo());
        s.familyName = m.familyName();
        s.givenName = m.givenName();
        s.enrolled = m.enrolled();
        // For an elective target, scope is membership in the group and every student counts as
        // evaluated. Otherwise scope is the class in charge, by 0-based class index r /
        // SlotsPerClass, and only for slots below ShownSlots.
        if (t.isElective()) {
            s.inScope = m.elective(choice.subject, t.elective());
            s.evaluated = true;
        } else {
            s.inScope = r < ShownSlots && choice.classInCharge[size_t(r / SlotsPerClass)];
            s.evaluated = m.evalCol(choice.subject, choice.column);
        }
        // Reads wordCount consecutive 16-bit words, starting at the target's byte offset in the
        // subject record.
        const int base = t.byteOffset();
        for (int w = 0; w < t.wordCount(); ++w)
            s.values[size_t(w)] = k.int16(base + 2 * w);
    }
    return table;
}

ImportTable loadImportTable(const QString &folder, const Choice &choice)
{
    const auto subject = readSubjectFile(subjectPath(folder, choice.grade, choice.subject));
    const auto roster = readRoster(rosterPath(folder, choice.grade));
    return importTableOf(roster, subject, choice);
}

// A slot is listed only when the student is enrolled and in scope, and also evaluated unless the
// target is an evaluation.
std::vector<int> listedSlots(const ImportTable &table, const Choice &choice)
{
    std::vector<int> listed;
    for (int r = 0; r < ShownSlots && r < int(table.students.size()); ++r) {
        const Student &s = table.students[size_t(r)];
        if (s.enrolled && s.inScope && (choice.target.isEvaluation() || s.evaluated))
            listed.push_back(r);
    }
    return listed;
}

// Gives five identity cells, then seven evaluation cells, or six sub-score cells: words 0..5 for
// column 1, words 7..12 for column 2.
QList<QByteArray> currentCells(const Student &student, const Target &target, int column)
{
    QList<QByteArray> cells{QByteArray::number(student.classNumber), QByteArray::number(student.shownNumber),
                            student.mixedNo, student.familyName, student.givenName};
    if (target.isEvaluation()) {
        for (int w = 0; w < 7; ++w) {
            const qint16 code = student.values[size_t(w)];
            // Codes 11, 22 and 33 are shown as A, B and C, and any other code as its number. This
            // means a code of 0 is shown as "0", while evaluationCode reads an empty cell as 0.
            cells.append(code == 11   ? QByteArray("A")
                         : code == 22 ? QByteArray("B")
                         : code == 33 ? QByteArray("C")
                                      : QByteArray::number(code));
        }
    } else {
        const int base = column == 2 ? 7 : 0;
        for (int j = 0; j < 6; ++j) {
            const qint16 v = student.values[size_t(base + j)];
            cells.append(v == NoScore ? QByteArray() : QByteArray::number(v));
        }
    }
    return cells;
}

// Only trailing ASCII spaces and full-width spaces are dropped; spaces at the start and in the
// middle are kept. For example, "AB" followed by two spaces gives "AB".
QByteArray trimRight(const QByteArray &text)
{
    // Whole characters: the second byte of a double-byte character may be a
    // space byte or "0x81 0x40" may straddle two characters.
    int keep = 0;
    int pos = 0;
    const int n = int(text.size());
    while (pos < n) {
        const int len = sjis::charLength(text, pos);
        const bool space = (len == 1 && text.at(pos) == ' ')
                           || (len == 2 && uchar(text.at(pos)) == 0x81 && uchar(text.at(pos + 1)) == 0x40);
        pos += len;
        if (!space)
            keep = pos;
    }
    return text.left(keep);
}

// Always returns exactly count fields. For example, "1,2" with count 4 gives "1", "2", "", "".
// Text after the count-th field is ignored.
QList<QByteArray> splitFields(const QByteArray &line, int count)
{
    QList<QByteArray> fields;
    fields.reserve(count);
    int start = 0;
    while (int(fields.size()) < count) {
        // Once the last comma has been consumed, start passes the end of the line, and every
        // remaining field is filled in empty.
        if (start > line.size()) {
            fields.append(QByteArray());
            continue;
        }
        int comma = int(line.indexOf(',', start));
        if (comma < 0)
            comma = int(line.size());
        fields.append(trimRight(csvfile::unquote(line.mid(start, comma - start))));
        start = comma + 1;
    }
    return fields;
}

// Accepts an optional sign followed by at least one digit, and nothing else. For example, "-0012"
// gives −12, while "", "+" and "1a" give nullopt. The magnitude is capped at 1,000,000,000, so a
// long run of digits cannot overflow.
std::optional<int> parseWhole(const QByteArray &text)
{
    constexpr qint64 bound = 1000000000;
    int pos = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == '-' || text.at(0) == '+')) {
        negative = text.at(0) == '-';
        pos = 1;
    }
    if (pos >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text.at(pos);
        if (c < '0' || c > '9')
            return std::nullopt;
        value = std::min(bound, value * 10 + (c - '0'));
    }
    return int(negative ? -value : value);
}

// Matches only exact texts: an empty cell gives 0, A/B/C give 11/22/33, and "1".."10" give 1..10.
// So "01" or "a" gives nullopt.
std::optional<qint16> evaluationCode(const QByteArray &text)
{
    if (text.isEmpty())
        return 0;
    if (text == "A")
        return 11;
    if (text == "B")
        return 22;
    if (text == "C")
        return 33;
    static const char *const numbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int i = 0; i < 10; ++i)
        if (text == numbers[i])
            return qint16(i + 1);
    return std::nullopt;
}

// Numbers up to BoysPerClass count from the class's first slot; higher numbers are placed after
// BoysPerClass, shifted by woman. The result is not range-checked here, which is why checkLines
// checks it before indexing.
int importSlot(int cls, int shown, int woman)
{
    return shown <= BoysPerClass ? (cls - 1) * SlotsPerClass + shown - 1
                                 : (cls - 1) * SlotsPerClass + BoysPerClass + shown - woman;
}

namespace {

// Every call clears accepted, but only the first problem and its field are kept for the message.
void refuse(Line &line, Problem problem, int field = 0)
{
    line.accepted = false;
    if (line.problem == Problem::None) {
        line.problem = problem;
        line.problemField = field;
    }
}

bool isValidCp932(const QByteArray &text) { return !sjis::decode(text).contains(QChar(QChar::ReplacementCharacter)); }

} // namespace

// An over-long line gets only the LineLength problem. Its fields are split from the cut text, for
// display only.
Line checkLine(const QByteArray &text, const Target &target)
{
    Line line;
    if (text.size() > MaxLineBytes) {
        // Shown cut; a line this long is no student's.
        line.fields = splitFields(text.left(MaxLineBytes), target.fieldCount());
        refuse(line, Problem::LineLength);
        return line;
    }
    line.fields = splitFields(text, target.fieldCount());
    line.accepted = true;

    // Field 1 holds the class and field 2 the number; class must be 1..9 and number 1..56.
    const auto cls = parseWhole(line.field(1));
    if (!cls || *cls < 1 || *cls > 9)
        refuse(line, Problem::Class);
    const auto number = parseWhole(line.field(2));
    if (!number || *number < 1 || *number > 56)
        refuse(line, Problem::Number);
    const QByteArray family = line.field(4);
    // The family name must be 1..16 bytes; the given name in field 5 is only checked for control
    // characters.
    if (family.isEmpty() || family.size() > 16)
        refuse(line, Problem::FamilyName);
    if (csvfile::hasControlCharacter(family) || csvfile::hasControlCharacter(line.field(5)))
        refuse(line, Problem::NameControl);

    // Every non-empty cell in fields 6..11 must be a whole number from −200 to 200. An
    // out-of-range value is still added to the sums. For a test, both sums must stay within
    // −100..100; for example, cells 60 and 50 give 110 and are refused. Daily-score items have no
    // sum limit.
    if (!target.isEvaluation()) {
        int sum = 0;
        int sumOfScores = 0; // without the "no score" value −200
        for (int f = 6; f <= 11; ++f) {
            const QByteArray cell = line.field(f);
            if (cell.isEmpty())
                continue;
            const auto v = parseWhole(cell);
            if (!v) {
                refuse(line, Problem::ValueText, f);
                continue;
            }
            if (*v < -200 || *v > 200)
                refuse(line, Problem::ValueRange, f);
            sum += *v;
            if (*v != NoScore)
                sumOfScores += *v;
        }
        if (target.kind == Kind::Test && (sum < -100 || sum > 100 || sumOfScores < -100 || sumOfScores > 100))
            refuse(line, Problem::TestSum);
    } else {
        // At least one of fields 6..12 must hold a valid evaluation code. Empty cells and
        // unreadable cells simply do not count; they are not refused one by one.
        bool anyCode = false;
        for (int f = 6; f <= 12; ++f) {
            const QByteArray cell = line.field(f);
            anyCode = anyCode || (!cell.isEmpty() && evaluationCode(cell));
        }
        if (!anyCode)
            refuse(line, Problem::NoEvaluation);
    }

    // The encoding check runs only for refused lines, since it only adds a note to their
    // explanation.
    if (!line.accepted)
        line.cp932 = isValidCp932(text);
    return line;
}

Preview checkLines(const QList<QByteArray> &lines, const ImportTable &table, const Choice &choice)
{
    Preview preview;
    preview.target = choice.target;
    preview.lines.reserve(size_t(lines.size()));
    for (const QByteArray &text : lines) {
        Line line = checkLine(text, choice.target);
        if (line.accepted) {
            // parseWhole cannot fail here, because an accepted line has already passed the class
            // and number checks.
            const int slot = importSlot(*parseWhole(line.field(1)), *parseWhole(line.field(2)), choice.woman);
            if (slot < 0 || slot >= int(table.students.size())) {
                refuse(line, Problem::NoStudent);
            } else {
                const Student &s = table.students[size_t(slot)];
                // These checks run in order and the first failure is the one reported; line.slot
                // is set only when every check passes. The mixed number is compared byte for byte,
                // the names with sjis::sameText.
                if (!s.enrolled)
                    refuse(line, Problem::NotEnrolled);
                else if (s.mixedNo != line.field(3))
                    refuse(line, Problem::MixedNo);
                else if (!sjis::sameText(s.familyName, line.field(4)) || !sjis::sameText(s.givenName, line.field(5)))
                    refuse(line, Problem::Names);
                else if (!s.inScope)
                    refuse(line, Problem::OutOfScope);
                else if (!s.evaluated)
                    refuse(line, Problem::NotEvaluated);
                else
                    line.slot = slot;
            }
            if (!line.accepted)
                line.cp932 = isValidCp932(text);
        }
        if (line.accepted)
            ++preview.acceptedCount;
        preview.lines.push_back(std::move(line));
    }
    return preview;
}

// An administration import needs an administrator, or a grade administrator for a grade within
// 1..GradeCount. Otherwise grade and subject must match the session, and the column must match too
// unless the target is an evaluation.
bool sessionAllows(const Session &session, bool administration, const Choice &choice)
{
    if (administration)
        return session.isAdministrator()
               || (choice.grade >= 1 && choice.grade <= GradeCount && session.gradeAdmin(choice.grade));
    return choice.grade == session.grade() && choice.subject == session.subjectDigit()
           && (choice.target.isEvaluation() || choice.column == session.subjectColumn());
}

QString notAllowedMessage() { return QStringLiteral("この学年・教科のデータは読み込めません"); }

QList<QByteArray> readLines(const QString &path) { return csvfile::load(path); }

QString Line::mark() const { return accepted ? QStringLiteral("○") : QStringLiteral("×"); }

QString Line::explanation() const
{
    static const QString letters[] = {QStringLiteral("Ａ"), QStringLiteral("Ｂ"), QStringLiteral("Ｃ"),
                                      QStringLiteral("Ｄ"), QStringLiteral("Ｅ"), QStringLiteral("Ｆ")};
    // Only problem fields 6..11 get a full-width letter A..F in the message; any other field gives
    // an empty letter.
    const QString value = problemField >= 6 && problemField <= 11 ? letters[problemField - 6] : QString();
    QString text;
    switch (problem) {
    case Problem::None: return QString();
    case Problem::Class: text = QStringLiteral("組が1～9の数ではありません"); break;
    case Problem::Number: text = QStringLiteral("番号が1～56の数ではありません"); break;
    case Problem::FamilyName: text = QStringLiteral("姓が空欄か16バイトを超えています"); break;
    case Problem::NameControl: text = QStringLiteral("姓・名に制御文字（タブなど）が含まれています"); break;
    case Problem::ValueText: text = QStringLiteral("%1の値が数ではありません").arg(value); break;
    case Problem::ValueRange: text = QStringLiteral("%1の値が-200～200の範囲外です").arg(value); break;
    case Problem::TestSum: text = QStringLiteral("素点の合計が-100～100の範囲外です"); break;
    case Problem::NoEvaluation: text = QStringLiteral("評定の値（A・B・C・1～10）がありません"); break;
    case Problem::NoStudent: text = QStringLiteral("該当する生徒がいません"); break;
    case Problem::NotEnrolled: text = QStringLiteral("該当する生徒が在籍していません"); break;
    case Problem::MixedNo: text = QStringLiteral("混合番号が名簿と一致しません"); break;
    case Problem::Names: text = QStringLiteral("氏名が名簿と一致しません"); break;
    case Problem::OutOfScope:
        text = QStringLiteral("インポートの対象外の生徒です（担当クラスまたは選択の生徒ではありません）");
        break;
    case Problem::LineLength: text = QStringLiteral("行が長すぎます（%1バイトまで）").arg(MaxLineBytes); break;
    case Problem::NotEvaluated: text = QStringLiteral("この教科の評価対象の生徒ではありません"); break;
    }
    // The encoding note follows a carriage return. Problem::None has already returned, so an
    // accepted line never gets this note.
    if (!cp932)
        text += QStringLiteral("\rShift-JIS（CP932）ではない文字が含まれています");
    return text;
}

QString Preview::summary() const
{
    // The summary counts only accepted lines; with none, it says there is nothing to import.
    if (acceptedCount == 0)
        return QStringLiteral("インポートできるデータがありません");
    return QString::number(acceptedCount) + QStringLiteral("人のデータをインポートします");
}

} // namespace tvr::scoreimport
