#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace tvr {

class PrintDevice;

namespace career {

// The career list: the rows of the career grid on one A4 portrait page, the
// class, number, mixed number and name of each student followed by the
// visible columns 4..80, each 3 × its on-screen width in 1/360 inch.
struct CareerList
{
    QStringList headings;    // row 0 of the grid
    QList<QStringList> rows; // grid rows 1..n
    std::vector<int> widths; // on-screen widths of the 85 columns in pixels
};

// 3 × the sum of the widths of columns 4..80; the list fits while this is at most 1920.
int printedWidth(const std::vector<int> &widths);
inline bool fitsPage(const std::vector<int> &widths) { return printedWidth(widths) <= 1920; }

// The page as one job on the device (paper and copies set beforehand). Device
// points are Round(x × dpi / 360) of the page units; the print offsets do not apply.
void printCareerList(PrintDevice &device, const CareerList &list);

} // namespace career
} // namespace tvr
