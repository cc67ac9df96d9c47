#pragma once

#include <QString>
#include <QStringList>

// The 85 columns of the career grid of the career-data screen: what each holds,
// its heading, the check box (group) that shows it and its width. Both the
// career files (whose messages name a column) and the grid rows use them.
namespace tvr::career {

constexpr int ColumnCount = 85; // columns of the career grid
constexpr int SortKeyColumn = 79;
constexpr int GroupCount = 24;

enum class ColumnKind
{
    Fixed,    // 組, 番, 混, 氏名
    TypeCode, // type code; its character in the next column
    TypeChar,
    PrivateCode, // school-course code of the private list; its name in the next column
    PrivateName,
    PublicCode,
    PublicName,
    ExamNo,
    Result,   // "○", "×" or empty
    Personal, // birth date, postal code, address, committees, club
    RealName, // legal names and their readings
    Hidden,   // the sort key and the working column
};

ColumnKind columnKind(int column);
// Heading of row 0.
QString heading(int column);
// Check box 1..24 that shows the column; 0 for the always shown and the hidden columns.
int columnGroup(int column);
// Caption of check box 1..24 and the label of the block it stands in.
QString groupCaption(int group);
QString sectionCaption(int group);
// The column as a message names it: block, check box and heading.
QString columnLabel(int column);
// Width at 96 pixels per inch when its group is shown (0 for columns without a group).
int designWidth(int column);
// A design width at the form's pixels per inch (rounded half to even).
int scaledWidth(int design, int dpi);
// The cells a teacher may type into.
bool isEditable(int column);
// Headings that sort on a double-click (drawn bold and blue).
bool sortsBy(int column);
// Cells drawn left-aligned in the student rows.
bool leftAligned(int column);

// Row 0 of the grid: the 85 headings.
QStringList headingRow();

} // namespace tvr::career
