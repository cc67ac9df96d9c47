/*
 * Builds and draws the grade ranking list. rankingOrder picks the slots to list and sorts them
 * best first. drawRankingPage then draws one page from that same order: the title from title, then
 * up to three blocks of rows, each place put in its row by placeOf. The caller builds the order
 * once and passes it to the call for each page, so place numbers keep running across pages.
 */
#include "reports/lib/rankinglist.h"

#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "reports/lib/classlist.h"

#include <algorithm>

namespace tvr::ranking {

std::vector<int> rankingOrder(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results, int column)
{
    // Slots 0..ShownSlots-1 are read in ascending order, so roster and results must have at least
    // ShownSlots entries. A negative value in the column leaves the student out of the list.
    std::vector<int> listed;
    for (int r = 0; r < ShownSlots; ++r)
        if (roster[r].enrolled() && results[r].value(column) >= 0)
            listed.push_back(r);
    // The comparator is "greater than", so the best comes first. stable_sort keeps tied values in
    // the ascending slot order built above.
    std::stable_sort(listed.begin(), listed.end(),
                     [&](int a, int b) { return results[a].value(column) > results[b].value(column); });
    return listed;
}

Place placeOf(int p)
{
    // Worked example: p 150 gives page 1, block 149/75 = 1, row 150 - 75 = 75. p 230 gives page 2,
    // block (229 % 225) / 75 = 0, row 230 - 225 = 5.
    const int page = p <= PlacesPerPage ? 1 : 2;
    const int block = ((p - 1) % PlacesPerPage) / RowsPerBlock;
    return {page, block, p - PlacesPerPage * (page - 1) - RowsPerBlock * block};
}

QByteArray title(const QByteArray &testName, int column, int count, int page)
{
    // Column 10 is labelled as the five-subject average; any other column is labelled as the
    // all-subject average.
    QByteArray ending = sjis::bytes(column == 10 ? " ５教科平均" : " 全教科平均");
    // The part suffix appears only when the list runs past one page.
    if (count > PlacesPerPage)
        ending += sjis::bytes(page == 1 ? " その１" : " その２");
    return sjis::bytes("＜成績順位一覧表 ") + testName + ending + sjis::bytes("＞");
}

void drawRankingPage(Printing &printing, const QByteArray &schoolName, const QByteArray &testName,
                     const Options &options, int page, const std::vector<int> &order,
                     const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results)
{
    Canvas &canvas = printing.canvas();
    const int count = int(order.size());
    canvas.setFont(QStringLiteral("ＭＳ ゴシック"), 16);
    printing.textprint(50, 80, 2700, 180, 0, title(testName, options.column, count, page));
    if (page == 1) {
        canvas.setFontSize(7);
        printing.textprint(180, 100, 2790, 150, 3, schoolName);
    }
    for (int b = 0; b < 3; ++b) {
        // This is the zero-based index in order of the block's first place. For page 2 with 300
        // places, block 0 starts at 225 and block 1 at 300, which stops the loop.
        const int first = PlacesPerPage * (page - 1) + RowsPerBlock * b;
        if (count <= first)
            break;
        // Blocks stand 1000 units apart across the page.
        const int x0 = 1000 * b;
        for (int y : {200, 3622})
            printing.lineprint(x0 + 50, y, x0 + 790, y, 5);
        printing.lineprint(x0 + 50, 245, x0 + 790, 245, 2);
        for (int x : {50, 790})
            printing.lineprint(x0 + x, 200, x0 + x, 3622, 5);
        for (int x : {150, 220, 290, 650})
            printing.lineprint(x0 + x, 200, x0 + x, 3622, 2);
        canvas.setFontSize(7);
        printing.textprint(x0 + 50, 200, x0 + 150, 245, 1, sjis::bytes("席"));
        printing.textprint(x0 + 150, 200, x0 + 220, 245, 1, sjis::bytes("組"));
        printing.textprint(x0 + 220, 200, x0 + 290, 245, 1, sjis::bytes("番"));
        printing.textprint(x0 + 290, 200, x0 + 650, 245, 1, sjis::bytes("氏  名"));
        printing.textprint(x0 + 650, 200, x0 + 790, 245, 1, sjis::bytes("平均"));
        canvas.setFontSize(page == 2 && b == 0 ? 7 : 9);
        // p is a 1-based place, and each block ends at 75 rows or at the last place.
        for (int p = first + 1; p <= std::min(count, first + RowsPerBlock); ++p) {
            const int slot = order[size_t(p - 1)];
            const TMeiboRec &m = roster[slot];
            const TKekkaRec &r = results[slot];
            // row is at least 1, so the first data row starts at y 245, just under the header
            // rule.
            const int y1 = 200 + 45 * placeOf(p).row;
            // With mixed numbering this is the roster's mixed number. Otherwise it comes from the
            // result record's number and the first girl number.
            const int number = options.mixed ? m.mixedNo() : shownNumber(r.number(), womanInRange(options.woman));
            // The printed rank is the stored rank for the column, not p, so tied students can show
            // the same rank.
            printing.textprint(x0 + 50, y1, x0 + 150, y1 + 45, 1, classlist::integerText(r.rank(options.column)));
            printing.textprint(x0 + 150, y1, x0 + 220, y1 + 45, 1, QByteArray::number(m.classNumber()));
            printing.textprint(x0 + 220, y1, x0 + 290, y1 + 45, 1, QByteArray::number(number));
            printing.textprint(x0 + 300, y1, x0 + 640, y1 + 45, 2, classlist::nameText(m.familyName(), m.givenName()));
            printing.textprint(x0 + 650, y1, x0 + 790, y1 + 45, 1, classlist::oneDecimal(r.value(options.column)));
        }
    }
}

} // namespace tvr::ranking
