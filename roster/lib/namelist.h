#pragma once

#include "core/lib/records.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// Name lists (名表): a ruled sheet of one class or of one elective group's
// members, with chosen data columns and blank item columns, 50 rows a page.
namespace tvr {

class Printing;

namespace namelist {

// The layout options of the name-list screen. Widths in 1/10 mm.
struct Options
{
    bool classColumn = false;   // CBcname "組ナンバー"
    int classWidth = 80;        // SPcname 40..100
    bool shownColumn = true;    // CBm "男女別番号"
    int shownWidth = 80;        // SPm 40..100
    bool mixedColumn = false;   // CBk "混合番号"
    int mixedWidth = 80;        // SPk 40..100
    int nameWidth = 300;        // SPname 200..500 (the name column is always printed)
    bool sexColumn = false;     // CBsex "性別"
    int sexWidth = 80;          // SPsex 40..100
    bool readingColumn = false; // CBf "ふりがな"
    int readingWidth = 400;     // SPf 300..800
    bool items = true;          // CBlist "項目"
    int itemWidth = 100;        // SPlist 40..1000, one item column
    int itemCount = 10;         // SPlistc 1..20

    int fontPoints = 9;      // SPfont 8..12, body text
    int rowPitch = 50;       // SEh 40..70, 1/10 mm
    int copies = 1;          // SPp 1..20
    bool a4 = true;          // RBA4 (else RBB4)
    bool mixedOrder = false; // RBk "男女混合" (else RBm "男女別")
};

// The total width T of the chosen columns in 1/10 mm, as entered.
int totalWidth(const Options &o);
// 1800 on A4, 2500 on B4.
int widthLimit(bool a4);
// T within the paper's limit: "印刷実行" may run.
bool fitsPaper(const Options &o);

// A width in 1/10 mm as print units (1/360 inch): Round(w × 300 / 211).
int units(int tenthsMm);

// The six data columns, left to right; the name column is always present.
enum Column
{
    ClassCol,
    ShownCol,
    MixedCol,
    NameCol,
    SexCol,
    ReadingCol,
    DataColumns
};

// The texts of one drawing into a row: one per data column (CP932); an empty
// text draws nothing.
using Row = std::array<QByteArray, DataColumns>;
constexpr int RowsPerPage = 50;
// A page is drawn line by line in order; several lines may share a row.
struct Line
{
    int row = 0; // 0..49
    Row texts;
};
using Page = std::vector<Line>;

// Family and given name as printed: with a full-width space between them when
// either is exactly 2 bytes long (one double-byte character, or two
// single-byte ones), else joined directly.
QByteArray printedName(const QByteArray &family, const QByteArray &given);

// The page of class c (1..9) from the 50 records of the class (slots
// (c − 1) × 50 .. + 49, in place order). "男女別": row k is place k; class
// label and shown number on every row, the rest only for enrolled students.
// "男女混合": class label and k + 1 in the mixed column on every row k; each
// enrolled student on row mixedNo − 1 with its shown number, name, sex and
// reading; a student whose mixed number is outside 1..50 is not drawn.
Page classPage(const std::vector<TMeiboRec> &classRecords, int cls, int woman, bool classno, bool mixedOrder);

// A member of an elective list: the printed texts and the sort key.
struct ElectiveRow
{
    Row texts;
    QByteArray key; // classNumber × 100 + number ("男女別") or + mixedNo, decimal
};

// The enrolled members of elective group `group` (1..12) of subject 1..9 among
// slots 0..449, sorted by key (readings joined by a half-width space).
std::vector<ElectiveRow> electiveRows(const std::vector<TMeiboRec> &gradeRecords, int subject, int group, int woman,
                                      bool classno, bool mixedOrder);

// Sorts rows first..last by key, ascending or descending, comparing the key
// bytes as unsigned values (a prefix is the lesser). Equal keys keep no
// particular order.
void sortrows(std::vector<ElectiveRow> &rows, int first, int last, bool descending = false);

// The pages of an elective list: 50 rows a page; no member gives one empty page.
std::vector<Page> electivePages(const std::vector<ElectiveRow> &rows);

// Whether class c (1..9) has an enrolled student, and whether elective group
// 1..12 of subject 1..9 has an enrolled member among slots 0..449, in a
// grade's records (slots beyond the records count as empty): a list with
// nobody on it cannot be chosen.
bool classHasStudents(const std::vector<TMeiboRec> &gradeRecords, int cls);
bool electiveHasMembers(const std::vector<TMeiboRec> &gradeRecords, int subject, int group);

// The homeroom header name of grade g, class c: teacherName of the last
// teacher record whose homeroom is (g, c); empty when none.
QByteArray homeroomName(const std::vector<TSenseiRec> &teachers, int grade, int cls);

// What every page of one list carries besides its rows (CP932 texts).
struct Header
{
    QByteArray schoolName;   // drawn flush right at the top
    QByteArray homeroomName; // class lists only; followed by " 学級" when not empty
    QByteArray title;        // the caption of the chosen list
};

// Prints each page as a job of its own on the printing's current device:
// paper A4 or B4 portrait at scale 1.0, copies, the frame, then the rows.
// Throws tvr::Error when the device fails; a job that fails is dropped.
void print(Printing &printing, const Options &o, const Header &header, const std::vector<Page> &pages);

// Draws one page's frame: header line, title, ruling (printframe).
void printframe(Printing &printing, const Options &o, const Header &header);
// Draws the rows of one page in the body font.
void printrows(Printing &printing, const Options &o, const Page &page);

} // namespace namelist
} // namespace tvr
