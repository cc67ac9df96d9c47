/*
 * Builds the printed transcript abstract of one student. evalTable turns the nine subject records
 * and the screen's choices into a table of texts. StudentFiles opens the roster, subject and
 * optional personal files and reads one slot from each. studentList, schoolCaption and
 * viewpointLabels prepare the student list, the school caption and the labels. Drawing takes two
 * passes over one Printing: drawForm lays down the rules and fixed texts, then drawData fills in
 * one student's names, birth date, address, dates and marks. Both passes place the subject blocks
 * through the Blocks table, so the mapping from record order to page order is kept in one place.
 */
#include "homeroom/lib/transcript.h"

#include "core/lib/printing.h"
#include "core/lib/slots.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"

#include <QDate>

#include <cmath>

namespace tvr::transcript {

namespace {

// Record length in bytes passed to RecordFile for the personal file.
constexpr int KojinSize = 196;
// The font family of the whole page; drawForm sets it once, and later text calls only change the
// point size.
const QString Mincho = QStringLiteral("ＭＳ 明朝");

// Turns a UTF-8 literal into the Shift JIS bytes that the print primitives and the records use.
QByteArray b(const char *utf8) { return sjis::bytes(utf8); }

// The blocks of the learning record in page order: grid row and first row y.
struct Block
{
    int row;
    int y0;
};
// The page order differs from the record order: row 4 is placed last, at y 3140, so subject 5
// prints in the final block and in the last rating column. The first block starts at 680 and is
// 360 high; the later blocks are 300 high, matching the rules in drawRules.
constexpr Block Blocks[9]
    = {{0, 680}, {1, 1040}, {2, 1340}, {3, 1640}, {5, 1940}, {6, 2240}, {7, 2540}, {8, 2840}, {4, 3140}};

// Cells that are never assigned stay as empty QByteArrays; only codes that reach this helper get
// text.
QByteArray code(int value) { return evalText(value).toLatin1(); }

} // namespace

EvalTable evalTable(const std::array<TKyoukaRec, TableRows> &subjects, const EvalChoice &choice)
{
    EvalTable table;
    // n selects the period for both the mark (markA/markB) and viewpoint(n, v).
    const int n = choice.period;
    for (int s = 1; s <= TableRows; ++s) {
        const TKyoukaRec &rec = subjects[size_t(s - 1)];
        auto &row = table[size_t(s - 1)];
        // A mark of 0 or below leaves column 0 empty; the next loop likewise skips any viewpoint
        // below 1.
        const int mark = choice.markB ? rec.markB(n) : rec.markA(n);
        if (mark > 0)
            row[0] = code(mark);
        for (int v = 1; v <= 5; ++v)
            if (rec.viewpoint(n, v) > 0)
                row[size_t(v)] = code(rec.viewpoint(n, v));
        // k counts only the electives that print, so the blocks stay packed. If electives 2 and 7
        // are ticked and both have marks, they fill block 1 (columns 6..11) and block 2 (columns
        // 12..17); an unticked or unmarked elective leaves no gap.
        int k = 0;
        for (int e = 1; e <= ElectiveCount; ++e) {
            if (!choice.ticked[size_t(s - 1)][size_t(e - 1)])
                continue;
            // Electives are stored after the four periods of the required subject: e = 1 reads
            // slot 5, and e = 12 reads slot 16.
            const int slot = 4 + e;
            const int m = choice.electiveMarkB ? rec.markB(slot) : rec.markA(slot);
            if (m <= 0)
                continue;
            ++k;
            row[size_t(6 * k)] = code(m);
            // Once an elective's mark has passed, all five of its viewpoints are written with no
            // above-0 test, unlike the required viewpoints.
            for (int v = 1; v <= 5; ++v)
                row[size_t(6 * k + v)] = code(rec.viewpoint(slot, v));
        }
    }
    return table;
}

StudentFiles::StudentFiles(const QString &rosterPath, const std::array<QString, TableRows> &subjectPaths,
                           const QString &personalPath)
    : m_roster(std::make_unique<RecordFile>(rosterPath, TMeiboRec::Size))
{
    // Subject s opens at index s − 1, each file with its own record size.
    for (size_t s = 0; s < subjectPaths.size(); ++s)
        m_subjects[s] = std::make_unique<RecordFile>(subjectPaths[s], TKyoukaRec::Size);
    // An empty path creates no personal RecordFile; read and hasPersonal both test the null
    // pointer.
    if (!personalPath.isEmpty())
        m_personal = std::make_unique<RecordFile>(personalPath, KojinSize);
}

StudentFiles::~StudentFiles() = default;

// Every open file is read at the same slot, so the returned records describe one student only
// because all the files share one slot layout.
StudentRecords StudentFiles::read(int slot)
{
    StudentRecords r;
    r.roster = TMeiboRec(m_roster->read(slot));
    for (size_t s = 0; s < m_subjects.size(); ++s)
        r.subjects[s] = TKyoukaRec(m_subjects[s]->read(slot));
    // Without a personal file, personal stays empty, and drawData then prints no birth date or
    // address.
    if (m_personal)
        r.personal = m_personal->read(slot);
    return r;
}

std::vector<ListEntry> studentList(const std::vector<TMeiboRec> &roster, int cls, bool classno)
{
    std::vector<ListEntry> list;
    // Covers slotOf(cls, 0) up to, but not including, slotOf(cls, SlotsPerClass), and stops early
    // at the end of a shorter roster.
    for (int slot = slotOf(cls, 0); slot < slotOf(cls, SlotsPerClass) && slot < int(roster.size()); ++slot) {
        const TMeiboRec &rec = roster[size_t(slot)];
        // Unenrolled slots give no entry, so list positions and slots differ; the slot is kept
        // beside each text for that reason.
        if (!rec.enrolled())
            continue;
        QByteArray label;
        // With classno the number is printed as is; otherwise class number 3 becomes 'C', and a
        // number outside 1..ClassesInUse drops the student from the list.
        if (classno)
            label = QByteArray::number(rec.classNumber());
        else if (rec.classNumber() >= 1 && rec.classNumber() <= ClassesInUse)
            label = QByteArray(1, char('A' + rec.classNumber() - 1));
        else
            continue;
        // The family and given names are joined with no space between them.
        list.push_back({label + b("組 ") + rec.familyName() + rec.givenName(), slot});
    }
    return list;
}

QByteArray schoolCaption(const std::optional<TSchoolRec> &school)
{
    // The record's name is cut before the suffix is appended, so the suffix is never lost to the
    // 40-byte limit.
    return (school ? sjis::cut(school->schoolName, 40) : b("○○市立△△")) + b("中学校");
}

ViewpointLabels viewpointLabels(const QString &settingsPath)
{
    const IniFile ini(settingsPath);
    ViewpointLabels labels;
    for (int s = 1; s <= TableRows; ++s)
        for (int v = 1; v <= 5; ++v) {
            bool found = false;
            // The key is keyStem(s) followed by the digit of v. A stored value is used as raw
            // bytes; a missing key falls back to the default text, encoded here.
            const QByteArray stored = ini.readBytes(QStringLiteral("Kanten"), keyStem(s) + QString::number(v), &found);
            labels[size_t(s - 1)][size_t(v - 1)] = found ? stored : sjis::encode(defaultViewpointName(s, v));
        }
    return labels;
}

namespace {

// Pairs Printing with its canvas. Each text call sets the point size first, so no size carries
// over between calls, while the family set by drawForm stays in place.
class Page
{
public:
    explicit Page(Printing &printing) : p(printing), canvas(printing.canvas()) {}

    // w is the pen width: 5 for the outer frame, 3 for block starts, 1 for inner rows.
    void rule(int x1, int y1, int x2, int y2, int w) { p.lineprint(x1, y1, x2, y2, w); }
    void text(int x1, int y1, int x2, int y2, int points, int align, const QByteArray &t)
    {
        canvas.setFontSize(points);
        p.textprint(x1, y1, x2, y2, align, t);
    }
    void text(int x1, int y1, int x2, int y2, int points, int align, const char *utf8)
    {
        text(x1, y1, x2, y2, points, align, b(utf8));
    }
    void vertical(int x1, int y1, int x2, int y2, int points, const char *utf8)
    {
        canvas.setFontSize(points);
        p.tateprint(x1, y1, x2, y2, 0, b(utf8));
    }

    Printing &p;
    Canvas &canvas;
};

// All coordinates are page units that Printing scales. The left part holds subject names in
// 200..350 and viewpoint rows 60 high; the right column, from x 1925, holds the integrated study,
// special activities, behaviour and remarks sections.
void drawRules(Page &pg)
{
    pg.rule(200, 200, 2700, 200, 5);
    pg.rule(200, 200, 200, 3960, 5);
    pg.rule(2700, 200, 2700, 3600, 5);

    // Header grid: rows at 300 and 400, a double line at 495/500 under the school row, and the
    // splits for name, sex, birth date and graduation.
    for (const auto &[x1, y1, x2, y2] : std::initializer_list<std::array<int, 4>>{{350, 300, 2700, 300},
                                                                                  {200, 400, 2700, 400},
                                                                                  {200, 495, 2700, 495},
                                                                                  {200, 500, 2700, 500},
                                                                                  {350, 200, 350, 400},
                                                                                  {600, 200, 600, 495},
                                                                                  {1510, 200, 1510, 300},
                                                                                  {1600, 200, 1600, 300},
                                                                                  {1750, 200, 1750, 400},
                                                                                  {2050, 300, 2050, 400}})
        pg.rule(x1, y1, x2, y2, 1);

    pg.rule(200, 560, 1920, 560, 1);
    pg.rule(350, 620, 1920, 620, 1);
    // The first block runs from 680 with five inner rows. The loop below starts a block every 300
    // from 1040 with four inner rows, matching Blocks.y0, so each viewpoint label gets its own
    // 60-high row.
    pg.rule(200, 680, 1920, 680, 3);
    for (int i = 1; i <= 5; ++i)
        pg.rule(350, 680 + 60 * i, 1920, 680 + 60 * i, 1);
    for (int j = 0; j <= 7; ++j) {
        const int a = 1040 + 300 * j;
        pg.rule(200, a, 1920, a, 3);
        for (int k = 1; k <= 4; ++k)
            pg.rule(350, a + 60 * k, 1920, a + 60 * k, 1);
    }

    // A double line at 3435/3440 closes the viewpoint section on the left; the heavier line at
    // 3437 carries the close across the elective columns.
    pg.rule(200, 3435, 1400, 3435, 1);
    pg.rule(200, 3440, 1400, 3440, 1);
    pg.rule(1400, 3437, 1920, 3437, 5);

    for (int y : {3520, 3620, 3720})
        pg.rule(200, y, 1400, y, 1);
    // Dashed rows separate the elective rating rows, which are 60 high from 3720, one per printed
    // elective.
    for (int y : {3780, 3840, 3900})
        pg.p.hdashprint(320, y, 1400, y, 1);

    pg.rule(350, 560, 350, 3435, 1);
    pg.rule(1200, 620, 1200, 3435, 1);
    pg.rule(1400, 620, 1400, 3435, 1);
    // Dashed columns split the four elective columns, each 130 wide from 1400.
    for (int x : {1530, 1660, 1790})
        pg.p.vdashprint(x, 680, x, 3437, 1);

    // Nine rating columns 120 wide from x 320. The diagonal from (200, 3520) to (320, 3620) splits
    // the corner heading cell between 教科 and 学年.
    for (int j = 0; j <= 8; ++j)
        pg.rule(320 + 120 * j, 3520, 320 + 120 * j, 3960, 1);
    pg.rule(200, 3520, 320, 3620, 1);
    pg.rule(200, 3960, 1400, 3960, 5);
    pg.rule(1400, 3437, 1400, 3960, 5);

    pg.rule(1920, 500, 1920, 3440, 1);
    pg.rule(1925, 500, 1925, 3440, 1);
    pg.rule(1922, 3440, 1922, 3600, 5);
    // Row rules of the right column. Close pairs such as 1335/1340 and 3135/3140 draw double lines
    // between sections, and 1820..3020 in steps of 120 bound the ten behaviour items.
    for (int y : {560,  800,  1040, 1335, 1340, 1400, 1695, 1700, 1760, 1820, 1940, 2060,
                  2180, 2300, 2420, 2540, 2660, 2780, 2900, 3020, 3135, 3140, 3260})
        pg.rule(1925, y, 2700, y, 1);
    pg.rule(1925, 3600, 2700, 3600, 5);
    pg.rule(2025, 560, 2025, 1335, 1);
    pg.rule(2550, 1760, 2550, 3135, 1);

    // The 80-wide square at the bottom right frames the 印 that drawForm prints into it.
    pg.rule(2620, 3870, 2620, 3950, 1);
    pg.rule(2620, 3870, 2700, 3870, 1);
    pg.rule(2700, 3870, 2700, 3950, 1);
    pg.rule(2620, 3950, 2700, 3950, 1);
}

// The circle around the era of the birth date: page units like the rules,
// its corners scaled without the offsets; the pen of the last rule.
void eraCircle(Page &pg)
{
    Printing &p = pg.p;
    // The circle is filled white, and drawForm draws it before the era texts, so 平成, which lands
    // inside it, prints on top and stays visible.
    pg.canvas.setBrush(Brush::White);
    pg.canvas.roundRectangle(p.X(1942), p.Y(215), p.X(2058), p.Y(285), int(std::nearbyint(75 * p.fx())),
                             int(std::nearbyint(65 * p.fy())));
}

} // namespace

bool dateExists(const std::array<int, 3> &date)
{
    const auto [year, month, day] = date;
    // Year 0 or below, and 1 to 7 January of year 1, fall before 平成; for example, (1, 1, 7) is
    // rejected here.
    if (year < 1 || (year == 1 && month == 1 && day < 8))
        return false;
    // QDate rejects impossible days: (17, 2, 31) becomes 2005-02-31, which is not valid.
    return QDate(1988 + year, month, day).isValid();
}

QString dateText(const std::array<int, 3> &date)
{
    return QStringLiteral("平成%1年%2月%3日").arg(date[0]).arg(date[1]).arg(date[2]);
}

void drawForm(Printing &printing, const PageForm &form)
{
    Page pg(printing);
    pg.canvas.setFont(Mincho, 18);
    pg.text(800, 100, 2100, 180, 18, 2, "中学校生徒指導要録抄本");
    drawRules(pg);

    pg.text(2620, 3870, 2700, 3950, 9, 1, "印");
    pg.text(400, 200, 550, 240, 6, 2, "フリガナ");
    pg.vertical(200, 250, 350, 350, 9, "生徒");
    pg.text(400, 240, 550, 300, 9, 2, "氏名");
    pg.text(400, 300, 550, 400, 9, 2, "現住所");
    pg.text(210, 400, 590, 495, 9, 2, "学校名及び所在地");
    pg.text(650, 400, 1400, 495, 10, 0, form.schoolName);
    pg.text(1500, 400, 2650, 495, 10, 0, form.schoolAddress);
    pg.vertical(1510, 210, 1600, 290, 8, "性別");
    // The blank template prints both era names with neither one marked.
    if (!form.blank)
        eraCircle(pg);
    pg.text(1800, 200, 1900, 300, 9, 1, "昭和");
    pg.text(1910, 200, 1940, 300, 9, 1, "・");
    pg.text(1950, 200, 2050, 300, 9, 1, "平成");
    pg.text(2200, 200, 2280, 300, 9, 1, "年");
    pg.text(2360, 200, 2440, 300, 9, 1, "月");
    pg.text(2520, 200, 2650, 300, 9, 1, "日生");
    pg.text(1780, 300, 2020, 400, 9, 2, "卒業年月日");
    pg.text(2090, 300, 2190, 400, 9, 2, "平成");
    pg.text(2290, 300, 2360, 400, 9, 1, "年");
    pg.text(2440, 300, 2510, 400, 9, 1, "月");
    pg.text(2590, 300, 2660, 400, 9, 1, "日");
    pg.text(600, 500, 1520, 560, 9, 2, "各教科の学習の記録（３年）");
    pg.text(650, 560, 1620, 620, 9, 2, "Ⅰ観点別学習状況");
    pg.text(550, 620, 1000, 680, 8, 2, "観点");
    pg.text(1220, 620, 1380, 680, 8, 2, "必修教科");
    pg.text(1500, 620, 1820, 680, 8, 2, "選択教科");
    pg.text(200, 560, 350, 680, 9, 1, "教科");

    static const struct
    {
        int y1, y2;
        const char *name;
    } headings[] = {{750, 970, "国語"},       {1090, 1290, "社会"},       {1390, 1590, "数学"},
                    {1690, 1890, "理科"},     {1990, 2190, "音楽"},       {2290, 2490, "美術"},
                    {2550, 2830, "保健体育"}, {2850, 3130, "技術・家庭"}, {3190, 3390, "外国語"}};
    for (const auto &h : headings)
        pg.vertical(200, h.y1, 350, h.y2, 9, h.name);

    // The labels follow Blocks, so labels[4] (subject 5) print in the last block at y 3140, beside
    // the 外国語 heading.
    for (int p = 0; p < 9; ++p)
        for (int v = 1; v <= 5; ++v)
            pg.text(380, Blocks[p].y0 + 60 * (v - 1), 1180, Blocks[p].y0 + 60 * v, 8, 0,
                    form.labels[size_t(Blocks[p].row)][size_t(v - 1)]);

    pg.text(400, 3440, 1200, 3520, 9, 2, "Ⅱ　評　定　（３年）");
    pg.text(210, 3520, 310, 3560, 6, 3, "教科");
    pg.text(210, 3580, 310, 3620, 6, 0, "学年");
    static const char *const columns[] = {"国語", "社会", "数学", "理科", "音楽", "美術"};
    // Six headings share one loop in 120-wide steps; the two-line headings from x 1040 onward are
    // placed one by one.
    for (int p = 1; p <= 6; ++p)
        pg.text(320 + 120 * (p - 1), 3520, 440 + 120 * (p - 1), 3620, 8, 1, columns[p - 1]);
    pg.text(1040, 3530, 1160, 3570, 8, 1, "保健");
    pg.text(1040, 3570, 1160, 3610, 8, 1, "体育");
    pg.text(1160, 3530, 1280, 3570, 8, 1, "技術・");
    pg.text(1160, 3570, 1280, 3610, 8, 1, "家庭");
    pg.text(1280, 3520, 1400, 3620, 8, 1, "外国語");
    pg.text(210, 3630, 310, 3670, 8, 1, "必修");
    pg.text(210, 3670, 310, 3710, 8, 1, "教科");
    pg.text(210, 3770, 310, 3840, 8, 1, "選択");
    pg.text(210, 3840, 310, 3910, 8, 1, "教科");

    pg.text(1945, 500, 2690, 560, 8, 2, "総合的な学習の時間の記録（３年）");
    pg.vertical(1935, 580, 2015, 780, 8, "学習活動");
    pg.vertical(1935, 850, 2015, 990, 8, "観点");
    pg.vertical(1935, 1120, 2015, 1255, 8, "評価");
    pg.text(2005, 1340, 2620, 1400, 8, 2, "特別活動の記録（３年）");
    pg.text(2015, 1700, 2610, 1760, 8, 2, "行動の記録（３年）");
    pg.text(2125, 1760, 2350, 1820, 8, 2, "項目");
    static const char *const items[]
        = {"基本的な生活習慣", "健康・体力の向上",   "自主・自律", "責任感",     "創意工夫",
           "思いやり・協力",   "生命尊重・自然愛護", "勤労・奉仕", "公正・公平", "公共心・公聴心"};
    // Item i fills the 120-high row from 1820 + 120i, between the behaviour rules drawn by
    // drawRules.
    for (int i = 0; i < 10; ++i)
        pg.text(1950, 1820 + 120 * i, 2530, 1940 + 120 * i, 8, 0, items[i]);
    pg.text(1945, 3150, 2680, 3200, 8, 2, "総合所見及び指導上参考となる諸事情");
    pg.text(1945, 3200, 2680, 3250, 8, 0, "（３年）");
    pg.text(1450, 3620, 2700, 3720, 10, 0, "この抄本は、原本と相違ありません。");
    pg.text(1500, 3750, 1600, 3850, 8, 0, "平成");
    pg.text(1700, 3750, 1800, 3850, 8, 1, "年");
    pg.text(1900, 3750, 2000, 3850, 8, 1, "月");
    pg.text(2100, 3750, 2200, 3850, 8, 1, "日");
    pg.text(1500, 3870, 1700, 3970, 8, 0, "校長氏名");
    pg.text(1900, 3860, 2450, 3960, 12, 2, form.principal);
}

void drawData(Printing &printing, const PageData &data)
{
    Page pg(printing);
    const TMeiboRec &r = data.roster;
    // The readings are converted to katakana before printing.
    pg.text(700, 200, 950, 240, 6, 2, sjis::katakana(r.familyKana()));
    pg.text(1150, 200, 1400, 240, 6, 2, sjis::katakana(r.givenKana()));
    pg.text(700, 240, 950, 300, 9, 2, r.familyName());
    pg.text(1150, 240, 1400, 300, 9, 2, r.givenName());
    pg.text(1600, 200, 1750, 300, 9, 2, r.sex());

    if (data.personal) {
        const Record &k = *data.personal;
        // A stored year of "1" prints as 元, the usual form for the first year of an era; any other
        // year prints as stored.
        const QByteArray year = k.string(187, 2);
        pg.text(2120, 200, 2190, 300, 9, 1, year == "1" ? b("元") : year);
        pg.text(2280, 200, 2360, 300, 9, 1, k.string(190, 2));
        pg.text(2440, 200, 2520, 300, 9, 1, k.string(193, 2));
        // The first address line may get the prefix and a blank space, but only when the box is
        // ticked and the prefix is not empty.
        QByteArray first = k.string(12, 40);
        if (data.addressPrefix && !data.prefix.isEmpty())
            first = data.prefix + ' ' + first;
        const QByteArray second = k.string(53, 40);
        if (!second.isEmpty()) {
            pg.text(650, 300, 1700, 350, 9, 0, first);
            pg.text(650, 350, 1700, 400, 9, 0, second);
        } else {
            pg.text(650, 300, 1700, 400, 9, 0, first);
        }
    }

    // Graduation year, month and day go into cells 150 apart from 2210, each just left of the 年, 月
    // and 日 printed by drawForm at 2290, 2440 and 2590.
    for (int i = 0; i < 3; ++i)
        pg.text(2210 + 150 * i, 300, 2290 + 150 * i, 400, 9, 1, QByteArray::number(data.graduation[size_t(i)]));
    // The record date fills cells 200 apart from 1600, each ending where drawForm's 年, 月 or 日
    // begins.
    for (int i = 0; i < 3; ++i)
        pg.text(1600 + 200 * i, 3750, 1700 + 200 * i, 3850, 9, 1, QByteArray::number(data.entered[size_t(i)]));

    // For each block, the required viewpoints go to x 1200..1400, and the viewpoints of elective
    // block j go to a 130-wide column from 1400 + 130(j − 1). For example, j = 2 and v = 3 reads
    // column 15. Table blocks beyond PrintedElectives are not printed.
    for (int p = 0; p < 9; ++p) {
        const auto &row = data.table[size_t(Blocks[p].row)];
        const int y0 = Blocks[p].y0;
        for (int v = 1; v <= 5; ++v) {
            const int y1 = y0 + 60 * (v - 1), y2 = y0 + 60 * v;
            pg.text(1200, y1, 1400, y2, 9, 1, row[size_t(v)]);
            for (int j = 1; j <= PrintedElectives; ++j)
                pg.text(1400 + 130 * (j - 1), y1, 1530 + 130 * (j - 1), y2, 9, 1, row[size_t(6 * j + v)]);
        }
    }
    // Rating column p takes Blocks[p].row, so x 1280..1400 carries subject 5. The required mark
    // goes in the row at 3620, and elective j's mark at 3720 + 60(j − 1); for example, j = 4
    // prints at 3900..3960.
    for (int p = 0; p < 9; ++p) {
        const auto &row = data.table[size_t(Blocks[p].row)];
        const int x1 = 320 + 120 * p, x2 = 440 + 120 * p;
        pg.text(x1, 3620, x2, 3720, 9, 1, row[0]);
        for (int j = 1; j <= PrintedElectives; ++j)
            pg.text(x1, 3720 + 60 * (j - 1), x2, 3780 + 60 * (j - 1), 9, 1, row[size_t(6 * j)]);
    }
}

} // namespace tvr::transcript
