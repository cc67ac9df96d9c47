/*
 * Fuzz tests for the import reader. A seeded generator fills a grade with random students,
 * LineMaker derives lines from that roster and damages them, and Oracle applies the acceptance
 * rules a second time using std::string and std::regex. For each of four targets, 1000 lines go
 * through checkLines, and each line's slot, or −1 when refused, must equal the oracle's verdict. A
 * second test writes random byte files, reads them back with readLines and expects every line to
 * be refused.
 */
#include "scores/lib/import.h"

#include "platform/codec.h"
#include "tests/scores/import_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <string>

using namespace tvr;
using namespace tvr::scoreimport;
using tvr::test::sj;

// Thousands of random and mutated lines: the reader never crashes and marks
// "○" exactly the lines that an independent reading of the rules accepts.

namespace {

// The first girl number, used both in each Choice and by LineMaker when it turns a stored number
// into the number a line shows.
constexpr int Woman = 33;

// The rules, written out a second time in plain std::string terms.
class Oracle
{
public:
    // The roster is held by reference and must outlive the oracle.
    Oracle(const std::vector<TMeiboRec> &roster, const Choice &choice) : m_roster(roster), m_choice(choice) {}

    // The slot the line goes to, or -1 when the rules refuse it.
    int verdict(const QByteArray &line) const
    {
        const Target &t = m_choice.target;
        std::vector<std::string> f;
        std::string text = line.toStdString();
        size_t start = 0;
        while (true) {
            const size_t comma = text.find(',', start);
            // Every comma splits, even one inside quotes. Each piece is then unquoted and
            // right-trimmed, in that order, matching splitFields' test cases.
            f.push_back(
                trim(unquote(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start))));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        // Short lines are padded with empty fields up to the target's field count; longer lines
        // keep their extra fields.
        f.resize(size_t(std::max<int>(int(f.size()), t.fieldCount())));

        // A field that isn't a whole number becomes Bad, far below 1, so it fails these ranges as
        // well.
        const long long cls = number(f[0]), no = number(f[1]);
        if (cls < 1 || cls > 9 || no < 1 || no > 56)
            return -1;
        // Length is measured in bytes after trimming. Both names are scanned for control
        // characters, but only the family name is limited.
        if (f[3].empty() || f[3].size() > 16 || hasControl(f[3]) || hasControl(f[4]))
            return -1;
        // Seven fields, from 5 to 11, may hold codes. One valid code is enough, and other text in
        // the rest doesn't refuse the line; "A,x,,,,,10" is accepted.
        if (t.isEvaluation()) {
            static const std::set<std::string> codes{"A", "B", "C", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
            bool any = false;
            for (int i = 5; i < 12; ++i)
                any = any || codes.count(f[size_t(i)]);
            if (!any)
                return -1;
        } else {
            // Up to six values from field 5 onward; empty ones are skipped. For tests both sums
            // must stay within −100..100: "−200,150" sums to −50, but 150 without the −200, so it
            // is refused.
            long long sum = 0, sumWithout = 0;
            for (int i = 5; i < 11; ++i) {
                if (f[size_t(i)].empty())
                    continue;
                const long long v = number(f[size_t(i)]);
                if (v == Bad || v < -200 || v > 200)
                    return -1;
                sum += v;
                sumWithout += v == -200 ? 0 : v;
            }
            if (t.kind == Kind::Test && (sum < -100 || sum > 100 || sumWithout < -100 || sumWithout > 100))
                return -1;
        }
        // With Woman 33, class 2 number 33 goes to 50 + 25 + 33 − 33 = 75, and class 1 number 5
        // goes to 4.
        const long long slot = no <= 25 ? (cls - 1) * 50 + no - 1 : (cls - 1) * 50 + 25 + no - Woman;
        if (slot < 0 || slot >= 500)
            return -1;
        const TMeiboRec &m = m_roster[size_t(slot)];
        // The mixed number must equal the decimal text exactly, so "012" fails where 12 passes.
        // Names match by characters.
        if (!m.enrolled() || f[2] != std::to_string(m.mixedNo()) || !sameName(f[3], m.familyName())
            || !sameName(f[4], m.givenName()))
            return -1;
        // Elective targets need membership in elective index − 4 (evaluationRadio(6) is elective
        // 2) and skip the column flag. Other targets need the slot's class in charge and the
        // column-1 flag.
        const bool scope = t.isElective() ? m.elective(m_choice.subject, t.index - 4)
                                          : slot < 450 && m_choice.classInCharge[size_t(slot / 50)];
        const bool evaluated = t.isElective() || m.evalCol(m_choice.subject, m_choice.column);
        return scope && evaluated ? int(slot) : -1;
    }

private:
    // Far outside every range checked, so one comparison refuses it.
    static constexpr long long Bad = -999999999999LL;

    // The regex allows one optional sign and digits only. More than ten significant digits
    // saturate to 99999999999, which keeps stoll in range and still fails the ±200 and class
    // checks.
    static long long number(const std::string &s)
    {
        static const std::regex whole("^[+-]?[0-9]+$");
        if (!std::regex_match(s, whole))
            return Bad;
        const bool negative = s[0] == '-';
        std::string digits = s.substr(s[0] == '-' || s[0] == '+' ? 1 : 0);
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        const long long v = digits.empty() ? 0 : digits.size() > 10 ? 99999999999LL : std::stoll(digits);
        return negative ? -v : v;
    }

    // A field in double quotes loses them, and "" inside is one quote.
    static std::string unquote(const std::string &s)
    {
        if (s.size() < 2 || s.front() != '"' || s.back() != '"')
            return s;
        std::string out;
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            out += s[i];
            // A doubled quote is copied once. The i + 2 test keeps the closing quote from being
            // taken as half of a pair.
            if (s[i] == '"' && s[i + 1] == '"' && i + 2 < s.size())
                ++i;
        }
        return out;
    }

    static bool hasControl(const std::string &s)
    {
        // Only single-byte characters count, so the trail byte of a double-byte character is never
        // mistaken for a control code.
        for (const QByteArray &c : sjis::characters(QByteArray::fromStdString(s)))
            if (c.size() == 1 && (uchar(c[0]) < 0x20 || uchar(c[0]) == 0x7F))
                return true;
        return false;
    }

    // The same characters; bytes that are no CP932 text match only themselves.
    static bool sameName(const std::string &field, const QByteArray &stored)
    {
        const QByteArray bytes = QByteArray::fromStdString(field);
        if (bytes == stored)
            return true;
        const QString text = sjis::decode(bytes);
        // A decode that needs the replacement character means the bytes aren't CP932 text, so only
        // the exact byte comparison above can match them.
        return !text.contains(QChar::ReplacementCharacter) && text == sjis::decode(stored);
    }

    static std::string trim(const std::string &s)
    {
        QList<QByteArray> chars = sjis::characters(QByteArray::fromStdString(s));
        // Spaces are removed as whole characters, so a character whose trail byte is 0x81 followed
        // by "@" is never cut as a full-width space.
        while (!chars.isEmpty() && (chars.last() == " " || chars.last() == "\x81\x40"))
            chars.removeLast();
        std::string out;
        for (const QByteArray &c : chars)
            out += c.toStdString();
        return out;
    }

    const std::vector<TMeiboRec> &m_roster;
    Choice m_choice;
};

// Builds candidate lines from roster students with names. One line in five is random bytes; the
// rest start valid and take zero to three mutations.
class LineMaker
{
public:
    LineMaker(const std::vector<TMeiboRec> &roster, std::mt19937 &rng) : m_roster(roster), m_rng(rng)
    {
        // Slots whose family name isn't empty, the only ones validLine and token draw names from.
        for (int r = 0; r < 500; ++r)
            if (!roster[size_t(r)].familyName().isEmpty())
                m_named.push_back(r);
    }

    QByteArray make(const Target &t)
    {
        if (pick(5) == 0)
            return randomBytes();
        QList<QByteArray> f = validLine(t);
        for (int n = pick(4); n > 0; --n)
            mutate(f);
        QByteArray line = f.join(',');
        // One line in eight gets a random byte at any position.
        if (pick(8) == 0)
            line.insert(pick(int(line.size()) + 1), char(pick(256)));
        // CR and LF would split the line in a real file, so they become 'x'.
        line.replace('\r', 'x').replace('\n', 'x');
        return line;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    QList<QByteArray> validLine(const Target &t)
    {
        const int slot = m_named[size_t(pick(int(m_named.size())))];
        const TMeiboRec &m = m_roster[size_t(slot)];
        // Stored girl numbers start at 31, so stored 31 is shown as 31 − 31 + 33 = 33.
        const int shown = m.number() <= 25 ? m.number() : m.number() - 31 + Woman;
        QList<QByteArray> f{QByteArray::number(m.classNumber()), QByteArray::number(shown),
                            QByteArray::number(m.mixedNo()), m.familyName(), m.givenName()};
        for (int i = 0; i < t.valueCount(); ++i)
            f.append(value(t));
        return f;
    }

    QByteArray value(const Target &t)
    {
        // Two of the eight entries are empty, so about a quarter of the evaluation fields stay
        // blank.
        static const char *const codes[] = {"A", "B", "C", "1", "5", "10", "", ""};
        if (t.isEvaluation())
            return codes[pick(8)];
        // A third of the values are empty; the rest run from −5 to 29, so several of them can
        // still break the test sum.
        return pick(3) == 0 ? QByteArray() : QByteArray::number(pick(35) - 5);
    }

    QByteArray token()
    {
        // Texts on the borders of the rules: the ends of the ranges, leading zeros, signs, spaces,
        // quotes, full-width characters and non-decimal numbers.
        static const char *const tokens[] = {
            "",
            "0",
            "1",
            "9",
            "10",
            "01",
            "-1",
            "+1",
            " 1",
            "1 ",
            "a",
            "A",
            "B",
            "C",
            "x",
            "25",
            "26",
            "31",
            "33",
            "56",
            "57",
            "055",
            "012",
            "100",
            "-100",
            "101",
            "-101",
            "200",
            "201",
            "-200",
            "-201",
            "11",
            "22",
            "33",
            "-0",
            "+0",
            "99999999999999",
            "\x82\x60", // Ａ
            "\x81\x40",
            " \x81\x40",
            "\"1\"",
            "1.0",
            "0x1",
        };
        switch (pick(4)) {
        case 0: return tokens[pick(int(std::size(tokens)))];
        // A whole number from −250 to 249, crossing the ±200 value limit.
        case 1: return QByteArray::number(pick(500) - 250);
        case 2: {
            // A real name from the roster, sometimes with a trailing half-width or full-width
            // space that trimming must remove.
            const TMeiboRec &m = m_roster[size_t(m_named[size_t(pick(int(m_named.size())))])];
            QByteArray name = pick(2) ? m.familyName() : m.givenName();
            if (pick(3) == 0)
                name += pick(2) ? QByteArray(" ") : QByteArray("\x81\x40");
            return name;
        }
        // Up to five random bytes.
        default: return randomBytes().left(pick(6));
        }
    }

    void mutate(QList<QByteArray> &f)
    {
        // Half of the mutations replace a field. The others remove a field, append one or swap
        // two.
        switch (pick(6)) {
        case 0:
        case 1:
        case 2: f[pick(int(f.size()))] = token(); break;
        case 3:
            f.removeAt(pick(int(f.size())));
            // pick(0) would ask for the empty range 0..−1, so the list keeps at least one field
            // for later mutations.
            if (f.isEmpty())
                f.append(QByteArray());
            break;
        case 4: f.append(token()); break;
        default: f.swapItemsAt(pick(int(f.size())), pick(int(f.size()))); break;
        }
    }

    QByteArray randomBytes()
    {
        QByteArray b;
        for (int n = pick(40); n > 0; --n) {
            // One byte in six is a comma, so random lines still split into several fields; CR and
            // LF become commas as well.
            const int c = pick(6) == 0 ? ',' : pick(256);
            b.append(c == '\r' || c == '\n' ? ',' : char(c));
        }
        return b;
    }

    const std::vector<TMeiboRec> &m_roster;
    std::mt19937 &m_rng;
    std::vector<int> m_named;
};

} // namespace

TEST(ImportFuzz, RandomAndMutatedLinesAreMarkedAsTheRulesSay)
{
    // A fixed seed makes every run, and any failure, repeatable.
    std::mt19937 rng(20240417);
    test::ImportGrade grade;
    // A grade of random students: some not enrolled, some outside column 1,
    // some members of elective 2, mixed numbers and names repeating.
    const char *const families[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "A", "長谷川長谷川長谷", "Ｏ　Ｋ"};
    const char *const givens[] = {"太郎", "花子", "一", "", "ゆい", "b"};
    // About a third of the slots are left untouched. Of the rest, one in six is then marked not
    // enrolled, one in six is outside column 1 of subject 4, and about one in three joins elective
    // 2. Mixed numbers run from 0 to 50.
    for (int slot = 0; slot < 500; ++slot) {
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
            continue;
        TMeiboRec &m = grade.enrol(slot, std::uniform_int_distribution<int>(0, 50)(rng),
                                   families[std::uniform_int_distribution<int>(0, 7)(rng)],
                                   givens[std::uniform_int_distribution<int>(0, 5)(rng)]);
        m.setEnrolled(std::uniform_int_distribution<int>(0, 5)(rng) != 0);
        m.setEvalCol(4, 1, std::uniform_int_distribution<int>(0, 5)(rng) != 0);
        m.setElective(4, 2, std::uniform_int_distribution<int>(0, 2)(rng) == 0);
    }
    std::vector<TKyoukaRec> subject;
    for (int r = 0; r < SlotsPerGrade; ++r)
        subject.push_back(TKyoukaRec::created(1, classOfSlot(r), storedNumber(placeOfSlot(r))));

    LineMaker maker(grade.roster, rng);
    int accepted = 0, refused = 0;
    // Two test targets and two evaluation targets. evaluationRadio(6) maps to elective 2, the one
    // the roster fills.
    for (const Target &t :
         {Target::testRadio(2), Target::testRadio(20), Target::evaluationRadio(3), Target::evaluationRadio(6)}) {
        Choice c;
        c.grade = 1;
        c.subject = 4;
        c.column = 1;
        c.target = t;
        // Classes 2 and 8 are out of charge, so correct lines from those classes are still refused
        // for non-elective targets.
        c.classInCharge = {true, false, true, true, true, true, true, false, true};
        c.woman = Woman;
        const Oracle oracle(grade.roster, c);
        const ImportTable table = importTableOf(grade.roster, subject, c);

        QList<QByteArray> lines;
        for (int i = 0; i < 1000; ++i)
            lines.append(maker.make(t));
        const Preview preview = checkLines(lines, table, c);
        ASSERT_EQ(preview.lines.size(), size_t(lines.size()));
        int count = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const Line &line = preview.lines[size_t(i)];
            const int expected = oracle.verdict(lines[i]);
            // On a mismatch the line is printed as hex, since it may hold bytes that aren't text.
            ASSERT_EQ(line.accepted ? line.slot : -1, expected) << lines[i].toHex().toStdString();
            ASSERT_EQ(line.accepted, line.problem == Problem::None);
            count += line.accepted;
            (line.accepted ? accepted : refused) += 1;
            (void)line.explanation();
        }
        EXPECT_EQ(preview.acceptedCount, count);
    }
    // Both marks occur often, so the comparison says something.
    EXPECT_GT(accepted, 300);
    EXPECT_GT(refused, 1500);
}

TEST(ImportFuzz, RandomFilesAreReadWithoutHarm)
{
    std::mt19937 rng(7);
    test::ImportGrade grade;
    grade.enrol(0, 1, "山田", "太郎");
    // Default-constructed subject records and a default Choice. Only slot 0 is enrolled, and the
    // test expects no random line to reach it.
    std::vector<TKyoukaRec> subject(SlotsPerGrade);
    Choice c;
    const ImportTable table = importTableOf(grade.roster, subject, c);
    for (int round = 0; round < 20; ++round) {
        QByteArray blob;
        // Up to 4000 random bytes, including CR and LF, so readLines can split the file into many
        // lines of any length.
        for (int n = std::uniform_int_distribution<int>(0, 4000)(rng); n > 0; --n)
            blob.append(char(std::uniform_int_distribution<int>(0, 255)(rng)));
        grade.folder.write(QStringLiteral("random.csv"), blob);
        const QList<QByteArray> lines = readLines(grade.folder.file(QStringLiteral("random.csv")));
        const Preview preview = checkLines(lines, table, c);
        EXPECT_EQ(preview.lines.size(), size_t(lines.size()));
        EXPECT_EQ(preview.acceptedCount, 0);
    }
}
