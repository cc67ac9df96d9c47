/*
 * Builds, once, a table of the 85 career-grid columns, each with a kind, a check-box group and a
 * heading, and answers every per-column question from it. A lambda fills the table through three
 * helpers that lay down blocks of four or two columns from a given first index. at() guards the
 * index, so any column outside 0..84 reads as a hidden column of group 0 with an empty heading.
 * Captions, labels and widths are derived from a column's group and kind, while editing, sorting
 * and alignment are decided from fixed column ranges.
 */
#include "homeroom/lib/careercolumns.h"

#include <array>
#include <cmath>

namespace tvr::career {
namespace {

// One entry of the column table; heading points at a UTF-8 literal that heading() converts on each
// call.
struct Column
{
    ColumnKind kind;
    int group;
    const char *heading;
};

// Four columns of a private choice: type code, its character, code, school name.
void privateBlock(std::array<Column, ColumnCount> &c, int first, int group, const char *name)
{
    // The four columns take first..first+3 in this order, so first = 4 fills 4..7; the calls below
    // depend on that span to leave no gap between blocks.
    c[size_t(first)] = {ColumnKind::TypeCode, group, "ｺｰﾄﾞ"};
    c[size_t(first + 1)] = {ColumnKind::TypeChar, group, "専併"};
    c[size_t(first + 2)] = {ColumnKind::PrivateCode, group, "コード"};
    c[size_t(first + 3)] = {ColumnKind::PrivateName, group, name};
}

void publicBlock(std::array<Column, ColumnCount> &c, int first, int group, const char *name)
{
    // Two columns: the code at first, the name at first + 1.
    c[size_t(first)] = {ColumnKind::PublicCode, group, "コード"};
    c[size_t(first + 1)] = {ColumnKind::PublicName, group, name};
}

void examBlock(std::array<Column, ColumnCount> &c, int first, int group)
{
    // An exam block takes the group of the private block laid right after it (group 10 covers
    // 32..37), so one check box shows exam number, result and that four-column block together.
    c[size_t(first)] = {ColumnKind::ExamNo, group, "受験番号"};
    c[size_t(first + 1)] = {ColumnKind::Result, group, "結果"};
}

const std::array<Column, ColumnCount> &columns()
{
    // A function-local static is built on first use and only once; the lambda assigns every index
    // 0..84, with the blocks placed back to back.
    static const std::array<Column, ColumnCount> table = [] {
        std::array<Column, ColumnCount> c{};
        c[0] = {ColumnKind::Fixed, 0, "組"};
        c[1] = {ColumnKind::Fixed, 0, "番"};
        c[2] = {ColumnKind::Fixed, 0, "混"};
        c[3] = {ColumnKind::Fixed, 0, "氏名"};
        privateBlock(c, 4, 1, "私立第一希望");
        privateBlock(c, 8, 2, "私立第ニ希望");
        publicBlock(c, 12, 3, "公立第一希望");
        publicBlock(c, 14, 4, "公立第ニ希望");
        privateBlock(c, 16, 5, "私立第一希望");
        privateBlock(c, 20, 6, "私立第ニ希望");
        publicBlock(c, 24, 7, "公立第一希望");
        publicBlock(c, 26, 8, "公立第ニ希望");
        privateBlock(c, 28, 9, "府内私立受験校");
        examBlock(c, 32, 10);
        privateBlock(c, 34, 10, "転科");
        privateBlock(c, 38, 11, "府外私立受験");
        examBlock(c, 42, 12);
        privateBlock(c, 44, 12, "転科");
        privateBlock(c, 48, 13, "その他私立受験");
        examBlock(c, 52, 14);
        privateBlock(c, 54, 14, "転科");
        publicBlock(c, 58, 15, "公立前期選抜");
        examBlock(c, 60, 16);
        publicBlock(c, 62, 17, "公立後期選抜");
        examBlock(c, 64, 18);
        publicBlock(c, 66, 19, "公立二次選抜");
        examBlock(c, 68, 20);
        c[70] = {ColumnKind::Personal, 21, "年"};
        c[71] = {ColumnKind::Personal, 21, "月"};
        c[72] = {ColumnKind::Personal, 21, "日"};
        c[73] = {ColumnKind::Personal, 22, "〒"};
        c[74] = {ColumnKind::Personal, 22, "住所１"};
        c[75] = {ColumnKind::Personal, 22, "住所２"};
        c[76] = {ColumnKind::Personal, 23, "委員１"};
        c[77] = {ColumnKind::Personal, 23, "委員２"};
        c[78] = {ColumnKind::Personal, 23, "クラブ"};
        // Column 79 is SortKeyColumn and 84 the working column; both are hidden with group 0, so
        // designWidth gives them 0.
        c[79] = {ColumnKind::Hidden, 0, ""};
        c[80] = {ColumnKind::RealName, 24, "本名姓"};
        c[81] = {ColumnKind::RealName, 24, "本名名"};
        c[82] = {ColumnKind::RealName, 24, "本名せい"};
        c[83] = {ColumnKind::RealName, 24, "本名めい"};
        c[84] = {ColumnKind::Hidden, 0, ""};
        return c;
    }();
    return table;
}

const Column &at(int column)
{
    // Shared fallback for out-of-range columns, so no caller indexes past the array.
    static const Column none{ColumnKind::Hidden, 0, ""};
    return column >= 0 && column < ColumnCount ? columns()[size_t(column)] : none;
}

} // namespace

ColumnKind columnKind(int column) { return at(column).kind; }
QString heading(int column) { return QString::fromUtf8(at(column).heading); }
int columnGroup(int column) { return at(column).group; }

QString groupCaption(int group)
{
    // Indexed by group − 1, so group 1 reads the first caption.
    static const char *const captions[GroupCount]
        = {"私立第１希望", "私立第２希望", "公立第１希望", "公立第２希望", "私立第１希望", "私立第２希望",
           "公立第１希望", "公立第２希望", "府内私立",     "合否",         "府外私立",     "合否",
           "その他",       "合否",         "前期選抜",     "合否",         "後期選抜",     "合否",
           "二次選抜",     "合否",         "生年月日",     "住所",         "委員・クラブ", "本名"};
    // Groups outside 1..24 give an empty caption.
    return group >= 1 && group <= GroupCount ? QString::fromUtf8(captions[group - 1]) : QString();
}

QString sectionCaption(int group)
{
    // Groups fall into the ranges 1..4, 5..8, 9..14, 15..20 and 21..24; columnLabel only asks with
    // a group of 1 or more.
    if (group >= 1 && group <= 4)
        return QStringLiteral("第一回希望調査");
    if (group <= 8)
        return QStringLiteral("第二回希望調査");
    if (group <= 14)
        return QStringLiteral("私立受験校");
    if (group <= 20)
        return QStringLiteral("公立受験校");
    return group <= GroupCount ? QStringLiteral("個人データ") : QString();
}

QString columnLabel(int column)
{
    const int group = columnGroup(column);
    // Fixed and hidden columns have group 0 and are named by their heading alone; any other column
    // reads as section, group caption and heading joined by blanks.
    if (group == 0)
        return heading(column);
    return sectionCaption(group) + QLatin1Char(' ') + groupCaption(group) + QLatin1Char(' ') + heading(column);
}

int designWidth(int column)
{
    // Fixed and hidden columns (group 0) get no design width.
    if (columnGroup(column) == 0)
        return 0;
    switch (columnKind(column)) {
    case ColumnKind::TypeCode:
    case ColumnKind::TypeChar: return 28;
    case ColumnKind::PrivateCode:
    case ColumnKind::PublicCode: return 36;
    case ColumnKind::PrivateName:
    case ColumnKind::PublicName: return 120;
    case ColumnKind::ExamNo: return 70;
    case ColumnKind::Result: return 50;
    // Columns 80 and 81 hold the names (60), 82 and 83 their readings (100).
    case ColumnKind::RealName: return column <= 81 ? 60 : 100;
    case ColumnKind::Personal:
        // Personal columns: 70..72 the date parts 30, 73 the postal code 60, 74..75 the addresses
        // 250, 76..77 the committees 100, 78 the club 90.
        if (column <= 72)
            return 30;
        if (column == 73)
            return 60;
        if (column <= 75)
            return 250;
        return column <= 77 ? 100 : 90;
    default: return 0;
    }
}

// Scales from 96 dpi: 28 at 120 dpi gives 35 and 36 at 144 dpi gives 54; std::nearbyint in the
// default rounding mode rounds half to even, so design 2 at 120 dpi (2.5) gives 2.
int scaledWidth(int design, int dpi) { return int(std::nearbyint(double(design) * dpi / 96.0)); }

bool isEditable(int column)
{
    // In 4..68 the even columns are the type codes, school codes and exam numbers; the odd ones
    // (type characters, names, results) and columns 69, 79 and 84 are not typed into.
    if (column >= 4 && column <= 68)
        return column % 2 == 0;
    return (column >= 70 && column <= 78) || (column >= 80 && column <= 83);
}

bool sortsBy(int column)
{
    // Columns 1 and 2, the name columns of the choice and exam blocks (7 through 67, but not the
    // transfer names 37, 47 and 57) and the exam-number columns 32, 42, 52, 60, 64 and 68.
    switch (column) {
    case 1:
    case 2:
    case 7:
    case 11:
    case 13:
    case 15:
    case 19:
    case 23:
    case 25:
    case 27:
    case 31:
    case 41:
    case 51:
    case 59:
    case 63:
    case 67:
    case 32:
    case 42:
    case 52:
    case 60:
    case 64:
    case 68: return true;
    default: return false;
    }
}

bool leftAligned(int column)
{
    const ColumnKind kind = columnKind(column);
    // School names and columns 74..78 are left-aligned; every other column, fixed ones included,
    // is not.
    return kind == ColumnKind::PrivateName || kind == ColumnKind::PublicName || (column >= 74 && column <= 78);
}

QStringList headingRow()
{
    QStringList row;
    // Covers the hidden columns too, so 79 and 84 get empty headings.
    for (int c = 0; c < ColumnCount; ++c)
        row.append(heading(c));
    return row;
}

} // namespace tvr::career
