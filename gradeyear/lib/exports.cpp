/*
 * Builds and writes the two CSV exports of a processed grade test. The path helpers place the
 * files under data/exp of the program folder, the cell helpers turn stored integers into text, and
 * the line builders walk the result records, plus the roster for the data export, in ColumnOrder.
 * Both export functions read every input first, then check the export folder, then save, so a
 * missing input or folder stops before any file is written.
 */
#include "gradeyear/lib/exports.h"

#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QFileInfo>

namespace tvr::gradeexport {

namespace {

// Cell order of the result columns: subjects, the elective, the three groups.
constexpr int ColumnOrder[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10, 11};

QString exportFolder(const QString &folder) { return joinPath(folder, QStringLiteral("data/exp/")); }

// The parent folder of the export file must already exist; it is not created here.
void requireExportFolder(const QString &path)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!folderExists(dir))
        throw Error(QStringLiteral("エクスポート先のフォルダがありません: %1").arg(dir));
}

} // namespace

QString dataExportPath(const QString &folder, int grade, int test)
{
    return exportFolder(folder) + QString::number(grade) + QStringLiteral("年ﾃｽﾄ") + QString::number(test)
           + QStringLiteral(".csv");
}

QString resultExportPath(const QString &folder, int grade, int test)
{
    return exportFolder(folder) + QString::number(grade) + QStringLiteral("年結果ﾃｽﾄ") + QString::number(test)
           + QStringLiteral(".csv");
}

// Negative values, which processing treats as absent, give an empty cell.
QByteArray wholeCell(int v) { return v < 0 ? QByteArray() : QByteArray::number(v); }

QByteArray tenthsCell(int v)
{
    if (v < 0)
        return QByteArray();
    // Values are stored in tenths: 653 gives "65" + "." + "3" = "65.3"; left(5) keeps 1000 as
    // "100.0" and trims anything longer.
    return (QByteArray::number(v / 10) + '.' + QByteArray::number(v % 10)).left(5);
}

QList<QByteArray> dataExportLines(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results,
                                  int woman)
{
    QList<QByteArray> lines;
    lines.reserve(ShownSlots + 1);
    lines.append(
        sjis::bytes("組,番,混合,姓,名,国語,社会,数学,理科,英語,音楽,美術,体育,技家,選択,3教科計,5教科計,全教科計,"
                    "国席次,社席次,数席次,理席次,英席次,音席次,美席次,体席次,技席次,選択席次,3教席次,5教席次,全教席次,"
                    "国SS,社SS,数SS,理SS,英SS,音SS,美SS,体SS,技SS,選択SS,3教SS,5教SS,全教SS"));
    // The woman value is brought into range once and reused for every row's shown number.
    const int shownWoman = womanInRange(woman);
    for (int r = 0; r < ShownSlots; ++r) {
        const TMeiboRec &m = roster[r];
        const TKekkaRec &k = results[r];
        QList<QByteArray> cells;
        cells.reserve(44);
        cells << QByteArray::number(m.classNumber()) << QByteArray::number(shownNumber(m.number(), shownWoman))
              << QByteArray::number(m.mixedNo()) << m.familyName() << m.givenName();
        // The first ten value cells, subjects and elective, are whole points; the three group
        // values are stored in tenths by processing and print with one decimal.
        for (int i = 0; i < 13; ++i)
            cells << (i < 10 ? wholeCell(k.value(ColumnOrder[i])) : tenthsCell(k.value(ColumnOrder[i])));
        // Five roster cells plus 13 values, 13 ranks and 13 deviation values make the 44 cells
        // reserved.
        for (int c : ColumnOrder)
            cells << wholeCell(k.rank(c));
        for (int c : ColumnOrder)
            cells << tenthsCell(k.deviation(c));
        lines.append(cells.join(','));
    }
    return lines;
}

QList<QByteArray> resultExportLines(const std::vector<TKekkaRec> &results)
{
    QList<QByteArray> lines;
    lines.append(sjis::bytes(",国語,社会,数学,理科,英語,音楽,美術,体育,技家,選択,3教科計,5教科計,全教科計"));
    // Each statistics row prints one record's 13 columns in ColumnOrder, in tenths only for
    // averages and deviations.
    auto row = [&](const QByteArray &label, int record, bool tenths) {
        QByteArray line = label;
        for (int c : ColumnOrder) {
            const int v = results[record].value(c);
            line += ',' + (tenths ? tenthsCell(v) : wholeCell(v));
        }
        lines.append(line);
    };
    row(sjis::bytes("受験者数"), result::Count, false);
    row(sjis::bytes("平均点"), result::Average, true);
    row(sjis::bytes("標準偏差"), result::Deviation, true);
    row(sjis::bytes("受験者数"), result::GirlsCount, false);
    row(sjis::bytes("平均点"), result::GirlsAverage, true);
    row(sjis::bytes("標準偏差"), result::GirlsDeviation, true);
    // Bands run from the top down; the girls' band rows reuse the same labels.
    const char *bands[10]
        = {"90～100", "80～90", "70～80", "60～70", "50～60", "40～50", "30～40", "20～30", "10～20", "0～10"};
    for (int first : {result::Bands, result::GirlsBands})
        for (int b = 0; b < result::BandCount; ++b)
            row(sjis::bytes(bands[b]), first + b, false);
    // Three rows for each class in use: boys, girls and the whole class, all in tenths.
    for (int c = 1; c <= ClassesInUse; ++c) {
        row(QByteArray::number(c) + sjis::bytes("組男子"), result::boysHalf(c), true);
        row(QByteArray::number(c) + sjis::bytes("組女子"), result::girlsHalf(c), true);
        row(sjis::bytes("　　全体"), result::classAverage(c), true);
    }
    return lines;
}

void exportData(const QString &folder, int grade, int test, int woman)
{
    const QString path = dataExportPath(folder, grade, test);
    const auto results = result::readResultFile(result::resultPath(folder, grade, test));
    RecordFile rosterFile(rosterPath(folder, grade), TMeiboRec::Size);
    std::vector<TMeiboRec> roster;
    for (Record &raw : rosterFile.readAll(ShownSlots))
        roster.emplace_back(std::move(raw));
    const auto lines = dataExportLines(roster, results, woman);
    // The folder is checked only after the inputs are read and the lines built.
    requireExportFolder(path);
    linefile::save(path, lines);
}

void exportResults(const QString &folder, int grade, int test)
{
    const QString path = resultExportPath(folder, grade, test);
    const auto lines = resultExportLines(result::readResultFile(result::resultPath(folder, grade, test)));
    requireExportFolder(path);
    linefile::save(path, lines);
}

} // namespace tvr::gradeexport
