/*
 * Builds and outputs the class grade list. gradeFiles names the eleven files, readClassRecords
 * cuts one class's fifty places out of them, and buildTable turns the records into a table of
 * CP932 cells. orderedRows puts the table in print order for both csvLines and drawPage. Other
 * functions convert typed or stored settings (school days, category ticks, class labels) into
 * Options values. drawPage draws the frame first and then fills it, all in 1/360-inch units
 * through Printing.
 */
#include "homeroom/lib/classgradelist.h"

#include "core/lib/printing.h"
#include "homeroom/lib/careerfiles.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/filenames.h"
#include "platform/recordfile.h"

#include <algorithm>
#include <limits>

namespace tvr::classgrade {

namespace {

// Clamps to −32768..32767, so 40000 becomes 32767.
int bounded16(long long v)
{
    return int(std::clamp<long long>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

QByteArray number(int v) { return QByteArray::number(v); }

// With SchoolDaysCol 22 these are columns 24 and 26, the two figures drawPage leaves empty when
// negative.
constexpr int RequiredDaysCol = SchoolDaysCol + 2; // 要日数
constexpr int AttendedCol = SchoolDaysCol + 4;     // 出席

bool negative(const QByteArray &cell) { return cell.startsWith('-'); }

// Evaluation codes to print text: "0" becomes empty and 11, 22, 33 become A, B, C; any other text,
// empty included, is kept.
QByteArray lettered(const QByteArray &cell)
{
    if (cell == "0")
        return QByteArray();
    if (cell == "11")
        return "A";
    if (cell == "22")
        return "B";
    if (cell == "33")
        return "C";
    return cell;
}

} // namespace

GradeFiles gradeFiles(const QString &programFolder, const QString &dataFolder, int grade)
{
    GradeFiles files;
    files.roster = rosterPath(programFolder, grade);
    for (int s = 1; s <= SubjectCount; ++s)
        files.subjects[size_t(s - 1)] = subjectPath(dataFolder, grade, s);
    files.summary = summaryPath(dataFolder, grade);
    return files;
}

ClassRecords readClassRecords(const GradeFiles &files, int cls)
{
    // Each file is read only up to the class's end slot, then places first..end − 1 are copied
    // out; classPart rebuilds the same container type from that range.
    const int first = slotOf(cls, 0);
    const int end = slotOf(cls, SlotsPerClass);
    auto classPart = [&](auto all) { return decltype(all)(all.begin() + first, all.begin() + end); };
    ClassRecords records;
    records.roster = classPart(readRoster(files.roster, end));
    for (int s = 0; s < SubjectCount; ++s)
        records.subjects[size_t(s)] = classPart(readSubjectFile(files.subjects[size_t(s)], end));
    RecordFile summary(files.summary, TSyukketuRec::Size);
    // Summary records are read as raw records and each is turned into a TSyukketuRec before the
    // class's part is cut out.
    for (Record &r : summary.readAll(end))
        records.summaries.emplace_back(std::move(r));
    records.summaries = classPart(std::move(records.summaries));
    return records;
}

std::array<int, 9> attendanceFigures(int schoolDays, const std::array<int, CategoryCount> &sums)
{
    // Category k is sums[k − 1]. With 200 school days, categories 6 and 7 at 3 and 2, and
    // categories 1 and 2 at 4 and 1, the figures are 195 due, 5 absent and 190 attended; category
    // 7 only reduces the due days.
    const auto c = [&](int category) { return sums[size_t(category - 1)]; };
    const int due = schoolDays - c(6) - c(7);
    return {schoolDays, c(6), due, c(1) + c(2), due - c(1) - c(2), c(3), c(4), c(5), c(8)};
}

Table buildTable(const ClassRecords &records, const Options &options)
{
    Table table;
    const int woman = womanInRange(options.woman);
    for (int k = 0; k < RowCount; ++k) {
        const TMeiboRec &student = records.roster[size_t(k)];
        // Places without an enrolled student keep an all-empty row.
        if (!student.enrolled())
            continue;
        Row &row = table.rows[size_t(k)];
        row[NumberCol] = number(shownNumber(student.number(), woman));
        row[MixedCol] = number(student.mixedNo());
        row[NameCol] = career::shownName(student.familyName(), student.givenName());
        if (!options.electives) {
            if (options.evaluations)
                for (int s = 1; s <= SubjectCount; ++s) {
                    const TKyoukaRec &rec = records.subjects[size_t(s - 1)][size_t(k)];
                    const int v = options.markB ? rec.markB(options.period) : rec.markA(options.period);
                    // Marks of 0 or less leave the cell empty.
                    if (v > 0)
                        row[size_t(FirstSubjectCol + s - 1)] = number(v);
                }
            if (options.attendance) {
                const auto figures
                    = attendanceFigures(options.schoolDays, monthSums(records.summaries[size_t(k)], options.months));
                for (size_t i = 0; i < figures.size(); ++i)
                    row[SchoolDaysCol + i] = number(figures[i]);
            }
        } else {
            // e counts written electives. Titles take index e before the increment and cells take
            // e + 2 after it, so the first elective lands in column 3 under title 0. Its mark slot
            // is 4 + group, after the four periods.
            int e = 0;
            for (const Elective &elective : options.ticked) {
                if (e == ElectiveColumns)
                    break;
                table.titles[size_t(e)] = elective.title;
                const TKyoukaRec &rec = records.subjects[size_t(elective.subject - 1)][size_t(k)];
                const int slot = 4 + elective.group;
                ++e;
                row[size_t(e + 2)] = number(options.electiveMarkB ? rec.markB(slot) : rec.markA(slot));
            }
        }
    }
    // Lettering runs on every row, empty ones too; in the subject list it stops at 21, so
    // attendance figures in 22..30 are untouched.
    const int last = options.electives ? 33 : 21;
    for (Row &row : table.rows)
        for (int c = FirstSubjectCol; c <= last; ++c)
            row[size_t(c)] = lettered(row[size_t(c)]);
    return table;
}

Rows orderedRows(const Rows &rows, bool mixedOrder)
{
    if (!mixedOrder)
        return rows;
    // Starts from empty rows, so mixed numbers no student holds leave blank rows.
    Rows ordered{};
    for (const Row &row : rows) {
        if (row[MixedCol].isEmpty())
            continue;
        // toInt gives 0 for non-numeric text, which falls outside 1..RowCount and is dropped.
        const int m = row[MixedCol].toInt();
        if (m >= 1 && m <= RowCount)
            ordered[size_t(m - 1)] = row;
    }
    return ordered;
}

QList<QByteArray> csvLines(const Rows &ordered, const Titles &titles, bool electives)
{
    QByteArray header = sjis::bytes("組,番,混合,氏名");
    if (electives) {
        for (const QByteArray &title : titles)
            header += ',' + title;
    } else {
        header += sjis::bytes(",国,社,数,理,英,音,美,体,技家");
        // Ten empty header fields stand for columns 12..21, which the subject list never fills.
        header += QByteArray(10, ',');
        header += sjis::bytes(",授業日数,出停,要日数,欠席,出席,欠課,遅刻,早退,他");
    }
    QList<QByteArray> lines{header};
    for (const Row &row : ordered) {
        QByteArray line;
        // Every column gets a leading comma, so each data line starts with an empty field.
        for (int c = 0; c < CsvColumns; ++c)
            line += ',' + row[size_t(c)];
        lines << line;
    }
    return lines;
}

QString csvName(const QString &gradeLabel, const QString &classLabel, const QString &rest)
{
    return safeFileName(gradeLabel + QStringLiteral("年") + classLabel + QStringLiteral("組 ") + rest);
}

// Each chosen month is clamped before adding and the total is clamped again; months of 20 and 22
// give 42.
int schoolDayTotal(const std::array<int, MonthCount> &days, const MonthSet &months)
{
    long long total = 0;
    for (int m = 0; m < MonthCount; ++m)
        if (months[size_t(m)])
            total += bounded16(days[size_t(m)]);
    return bounded16(total);
}

// " 180 " gives 180; "abc" or empty text gives 0; "40000" gives 32767.
int schoolDaysOfText(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok ? bounded16(v) : 0;
}

std::array<std::array<bool, ElectiveCount>, SubjectCount> categoryTicks(const QList<QString> &categories,
                                                                        const std::array<bool, 6> &boxes)
{
    // A category list shorter than 108 leaves the rest unticked. A category text ticks only when
    // its box is set and it equals "1".."6" exactly.
    std::array<std::array<bool, ElectiveCount>, SubjectCount> ticks{};
    for (int s = 0; s < SubjectCount; ++s)
        for (int nn = 0; nn < ElectiveCount; ++nn) {
            const qsizetype at = s * ElectiveCount + nn;
            if (at >= categories.size())
                continue;
            for (int k = 1; k <= 6; ++k)
                if (boxes[size_t(k - 1)] && categories[at] == QString::number(k))
                    ticks[size_t(s)][size_t(nn)] = true;
        }
    return ticks;
}

// Accepts one ASCII character: "3" and "C" both give 3, while lowercase, full-width or "0" give
// nullopt.
std::optional<int> classOfLabel(const QString &label)
{
    if (label.size() != 1)
        return std::nullopt;
    const char16_t c = label.at(0).unicode();
    if (c >= u'1' && c <= u'9')
        return int(c - u'0');
    if (c >= u'A' && c <= u'I')
        return int(c - u'A') + 1;
    return std::nullopt;
}

// ---- the page

namespace {

// The fifty rows fill 720..3720 at 60 units each; 3720..3970 is the 備考 strip.
constexpr int Top = 420, RowsTop = 720, RowHeight = 60, RowsBottom = 3720, Bottom = 3970;

void heading(Printing &printing, const Page &page)
{
    Canvas &canvas = printing.canvas();
    canvas.setFont(QStringLiteral("ＭＳ 明朝"), 20);
    printing.textprint(950, 180, 1980, 290, 2, page.title);
    printing.lineprint(900, 290, 2030, 290, 2);
    printing.lineprint(900, 300, 2030, 300, 2);
    canvas.setFontSize(10);
    printing.textprint(170, 310, 630, 390, 2, page.schoolYear);
    printing.textprint(1510, 320, 1750, 400, 2,
                       sjis::bytes("第") + sjis::encode(QString(QChar(char16_t(u'０' + page.grade))))
                           + sjis::bytes("学年"));
    printing.textprint(1770, 320, 1890, 400, 2, sjis::encode(classCaption(page.cls, page.classno)));
    printing.textprint(2060, 320, 2160, 400, 2, sjis::bytes("担任"));
    if (!page.teacher.isEmpty())
        printing.textprint(2200, 320, 2720, 400, 2, page.teacher);
    printing.lineprint(2200, 400, 2720, 400, 5);
    canvas.setFontSize(8);
    printing.tateprint(150, 470, 230, 670, 1, sjis::bytes("番号"));
    static const char *const student[] = {"生", "徒", "氏", "名"};
    for (int i = 0; i < 4; ++i)
        printing.textprint(290 + 50 * i, 550 + 30 * i, 340 + 50 * i, 620 + 30 * i, 1, sjis::bytes(student[i]));
    printing.textprint(460, 420, 550, 490, 2, sjis::bytes("項目"));
    printing.tateprint(150, 3770, 230, 3920, 1, sjis::bytes("備考"));
}

void rules(Printing &printing, int right)
{
    printing.lineprint(150, Top, right, Top, 5);
    // The diagonal splits the header cell over the name column.
    printing.lineprint(230, Top, 590, RowsTop, 2);
    // Ten blocks of five rows: a thick rule every 300 units and thin rules between rows.
    for (int i = 0; i < 10; ++i) {
        const int y = RowsTop + 300 * i;
        printing.lineprint(150, y, right, y, 5);
        for (int j = 1; j <= 4; ++j)
            printing.lineprint(150, y + RowHeight * j, right, y + RowHeight * j, 2);
    }
    printing.lineprint(150, RowsBottom, right, RowsBottom, 5);
    printing.lineprint(150, Bottom, right, Bottom, 5);
    printing.lineprint(150, Top, 150, Bottom, 5);
    printing.lineprint(right, Top, right, Bottom, 5);
    printing.lineprint(230, Top, 230, Bottom, 2);
    // The line at 590 stops at RowsBottom, so the 備考 strip stays open to the right.
    printing.lineprint(590, Top, 590, RowsBottom, 5);
}

void subjectFrame(Printing &printing, const Page &page, int right)
{
    printing.lineprint(1220, 490, right, 490, 2);
    static const char *const subjects[]
        = {"国語", "社会", "数学", "理科", "音楽", "美術", "保健・体育", "技術・家庭", "外国語"};
    // Nine 70-unit subject columns from 590 to 1220.
    for (int i = 1; i <= 9; ++i)
        printing.lineprint(590 + 70 * i, Top, 590 + 70 * i, RowsBottom, 2);
    for (int i = 0; i < 9; ++i)
        printing.tateprint(590 + 70 * i, 460, 660 + 70 * i, 680, 1, sjis::bytes(subjects[i]));
    printing.textprint(1320, 420, 1820, 490, 2, sjis::bytes("選択教科"));
    // Ten 70-unit columns under 選択教科 from 1220 to 1920; drawPage writes nothing into them.
    for (int i = 1; i <= 9; ++i)
        printing.lineprint(1220 + 70 * i, 490, 1220 + 70 * i, RowsBottom, 2);
    printing.lineprint(1920, Top, 1920, RowsBottom, 5);
    // Attendance columns are 100 units wide from 1920; the 他 column 2720..2820 is ruled only with
    // printOther.
    for (int i = 1; i <= 7; ++i)
        printing.lineprint(1920 + 100 * i, 490, 1920 + 100 * i, RowsBottom, 2);
    if (page.printOther)
        printing.lineprint(2720, 490, 2720, RowsBottom, 2);
    printing.textprint(2070, 420, page.printOther ? 2670 : 2570, 490, 2, sjis::bytes("出席状況"));
    struct Heading
    {
        int x1, x2;
        const char *text;
    };
    // Each two-part heading is split across the two narrow halves of one 100-unit column, such as
    // 2025..2070 and 2070..2115.
    static const Heading headings[] = {
        {1920, 2020, "授業日数"}, {2025, 2070, "出席停止・忌"}, {2070, 2115, "引き等の日数"}, {2125, 2170, "出席する"},
        {2170, 2215, "べき日数"}, {2220, 2320, "欠席日数"},     {2320, 2420, "出席日数"},     {2420, 2520, "欠課時数"},
        {2520, 2620, "遅刻回数"}, {2620, 2720, "早退回数"}};
    for (const Heading &h : headings)
        printing.tateprint(h.x1, 500, h.x2, 710, 1, sjis::bytes(h.text));
    if (page.printOther)
        printing.tateprint(2720, 500, 2820, 710, 1, sjis::bytes("その他"));
}

void electiveFrame(Printing &printing, const Titles &titles)
{
    // Thirty 70-unit elective columns from 590 reach 2690, the right edge drawPage uses for the
    // elective list.
    for (int i = 1; i < ElectiveColumns; ++i)
        printing.lineprint(590 + 70 * i, Top, 590 + 70 * i, RowsBottom, 2);
    for (int j = 0; j < ElectiveColumns; ++j)
        if (!titles[size_t(j)].isEmpty())
            printing.tateprint(590 + 70 * j, 460, 660 + 70 * j, 680, 1, titles[size_t(j)]);
}

} // namespace

void drawPage(Printing &printing, const Page &page, const Rows &ordered, const Titles &titles)
{
    // The right edge is 590 + 70 × 30 for electives; otherwise the attendance block ends at 2720,
    // or at 2820 with the 他 column.
    const int right = page.electives ? 2690 : page.printOther ? 2820 : 2720;
    heading(printing, page);
    rules(printing, right);
    if (page.electives)
        electiveFrame(printing, titles);
    else
        subjectFrame(printing, page, right);

    // The print puts 英語 (column 7) after 技術家庭.
    static const int subjectColumns[] = {3, 4, 5, 6, 8, 9, 10, 11, 7};
    // Row r sits at 720 + 60r whatever it holds; empty rows print blank cells.
    for (int r = 0; r < RowCount; ++r) {
        const Row &row = ordered[size_t(r)];
        const int y1 = RowsTop + RowHeight * r;
        const int y2 = y1 + RowHeight;
        // With mixedOrder the number cell shows the mixed number instead of the shown number.
        printing.textprint(150, y1, 230, y2, 1, row[page.mixedOrder ? MixedCol : NumberCol]);
        printing.textprint(235, y1, 585, y2, 2, row[NameCol]);
        if (page.electives) {
            for (int j = 0; j < ElectiveColumns; ++j)
                printing.textprint(590 + 70 * j, y1, 660 + 70 * j, y2, 1, row[size_t(3 + j)]);
            continue;
        }
        if (page.evaluations)
            for (int i = 0; i < 9; ++i)
                printing.textprint(590 + 70 * i, y1, 660 + 70 * i, y2, 1, row[size_t(subjectColumns[i])]);
        if (page.attendance) {
            // 他 (column 30) is drawn only with printOther; column c goes to x 1920 + 100 × (c −
            // 22).
            const int last = page.printOther ? OtherCol : OtherCol - 1;
            for (int c = SchoolDaysCol; c <= last; ++c) {
                const bool days = c == RequiredDaysCol || c == AttendedCol;
                printing.textprint(1920 + 100 * (c - SchoolDaysCol), y1, 2020 + 100 * (c - SchoolDaysCol), y2, 1,
                                   days && negative(row[size_t(c)]) ? QByteArray() : row[size_t(c)]);
            }
        }
    }
}

// Applies the same test as drawPage, so the indices are exactly the rows whose 出席 cell is blank on
// the page.
std::vector<int> attendedLeftEmpty(const Rows &ordered)
{
    std::vector<int> rows;
    for (int r = 0; r < RowCount; ++r)
        if (negative(ordered[size_t(r)][AttendedCol]))
            rows.push_back(r);
    return rows;
}

} // namespace tvr::classgrade
