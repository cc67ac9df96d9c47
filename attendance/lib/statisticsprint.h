#pragma once

#include "platform/canvas.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The printed attendance statistics: a plain ruled table of the result grid
// on A4 portrait, one print job a page, measured in the grid's units (screen
// pixels) and scaled by the device's resolution over the screen's.
namespace tvr {

// Row height in grid units of a printed row height in 1/10 mm (SEh 40..100):
// Round(seh × 18 / 48), half to even (48 gives 18, 60 gives 22, 44 gives 16).
int statisticsRowUnits(int seh);
// The most rows a page of that row height: Round(900 / rowUnits).
int statisticsRowsLimit(int rowUnits);
// The highest row height (SEh) for a number of rows a page: Round(900 / rows × 48 / 18).
int statisticsHeightLimit(int rows);

// The pages of n result rows at `pageRows` a page: (first row 1-based, rows).
// Every page but the last is full; n = 0 gives no page.
std::vector<std::pair<int, int>> statisticsPages(int rows, int pageRows);

struct StatisticsLayout
{
    int rowUnits = 18;   // row height in grid units
    int pageRows = 50;   // result rows a page
    int screenDpiX = 96; // the grid's resolution
    int screenDpiY = 96;
    double density = 1.0; // the window's pixels per inch / 96
    int numberWidth = 30; // grid column 0, in grid units
    int columnWidth = 30; // grid column 1 (every column but the name, which is three of them)
};

// Prints the table: the header (13 texts) on every page, then the page's rows
// (13 texts each), every page a job of its own. Throws tvr::Error when the
// device fails; the job of that page is dropped.
void printStatistics(PrintDevice &device, const StatisticsLayout &layout, const QStringList &header,
                     const std::vector<QStringList> &rows);

} // namespace tvr
