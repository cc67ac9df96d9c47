/*
 * Reads and writes the wizard's per-teacher settings lines. load pads or cuts the file to
 * LineCount lines and rejects weight and percentage lines that hold anything but digits. restore,
 * weightText and savedPercents read values back for the controls. apply rewrites the lines from
 * what was chosen, and save then writes them out. Each target's values sit at fixed offsets from
 * blockStart(target), the same offsets in load, restore and apply, and readers use QList::value,
 * so an index past the list reads as an empty line.
 */
#include "grading/lib/calcsettings.h"

#include "platform/error.h"
#include "platform/filenames.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QDir>

namespace tvr::calcsettings {
namespace {

// A missing line, or text that is empty or not a number, gives 0; surrounding spaces are trimmed
// first.
int numberLine(const QList<QByteArray> &lines, int n)
{
    bool ok = false;
    const int v = lines.value(n).trimmed().toInt(&ok);
    return ok ? v : 0;
}

// An empty text passes, so an empty weight or percentage line is accepted.
bool digitsOnly(const QByteArray &text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

QString fileName(int teacherNo, const QString &teacherName, int grade, int slot)
{
    return QString::number(teacherNo) + safeFileName(teacherName) + QString::number(grade) + QString::number(slot)
           + QStringLiteral(".ini");
}

QString path(const QString &programFolder, int teacherNo, const QString &teacherName, int grade, int slot)
{
    return programFolder + QStringLiteral("data/teacher/") + fileName(teacherNo, teacherName, grade, slot);
}

QList<QByteArray> load(const QString &path)
{
    QList<QByteArray> lines;
    if (fileExists(path))
        lines = linefile::load(path);
    // The list is cut, then padded, so every fixed offset below indexes a real line.
    if (lines.size() > LineCount)
        lines.resize(LineCount);
    while (lines.size() < LineCount)
        lines.append(QByteArray());
    for (int target = 0; target < TargetCount; ++target) {
        const int b = blockStart(target);
        QList<int> checked;
        for (int k = 1; k <= ItemCount; ++k)
            checked.append(b + k);
        if (target >= MarkA)
            for (int s = 1; s <= 10; ++s)
                checked.append(b + 40 + s);
        for (int n : checked)
            if (!digitsOnly(lines[n]))
                throw Error(QStringLiteral("計算設定ファイル %1 の %2 行目が正しくありません")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(n + 1));
    }
    return lines;
}

Restore restore(const QList<QByteArray> &lines)
{
    Restore r;
    for (int v = 0; v < ViewpointCount; ++v) {
        const int b = blockStart(v);
        // Only the exact text "1" ticks a viewpoint, and its limits are read only then.
        r.viewpointOn[size_t(v)] = lines.value(b) == "1";
        if (r.viewpointOn[size_t(v)])
            r.viewpointLimits[size_t(v)] = {numberLine(lines, b + 36), numberLine(lines, b + 37)};
    }
    for (int m = 0; m < 2; ++m) {
        const int b = blockStart(MarkA + m);
        const QByteArray line = lines.value(b);
        // Any other text leaves markScheme nullopt, which value_or below treats as no scheme.
        if (line.isEmpty())
            r.markScheme[size_t(m)] = 0;
        else if (line == "1" || line == "2" || line == "3" || line == "4")
            r.markScheme[size_t(m)] = line.toInt();
        const int scheme = r.markScheme[size_t(m)].value_or(0);
        // Scheme 1 (3-step) restores two limits and scheme 2 (5-step) four; relative or unticked
        // schemes restore none, and their markLimits stay nullopt.
        const int used = scheme == 1 ? 2 : scheme == 2 ? 4 : 0;
        for (int k = 0; k < used; ++k)
            r.markLimits[size_t(m)][size_t(k)] = numberLine(lines, b + 36 + k);
    }
    return r;
}

QByteArray weightText(const QList<QByteArray> &lines, int target, int item)
{
    const QByteArray text = lines.value(blockStart(target) + 1 + item);
    return text.isEmpty() ? QByteArray("0") : text;
}

std::optional<std::array<std::optional<QByteArray>, 10>> savedPercents(const QList<QByteArray> &lines, int mark,
                                                                       Scheme scheme)
{
    const int b = blockStart(MarkA + mark);
    // The scheme line is compared with the code's decimal text, e.g. Relative10 against "3".
    if (lines.value(b) != QByteArray::number(int(scheme)))
        return std::nullopt;
    std::array<std::optional<QByteArray>, 10> p;
    for (int s = 1; s <= 10; ++s)
        if (!lines.value(b + 40 + s).isEmpty())
            p[size_t(s - 1)] = lines.value(b + 40 + s);
    return p;
}

void apply(QList<QByteArray> &lines, const Written &w)
{
    // Only existing lines are written, so apply never grows the list.
    const auto set = [&lines](int n, const QByteArray &text) {
        if (n < lines.size())
            lines[n] = text;
    };
    for (int target = 0; target < TargetCount; ++target) {
        const int b = blockStart(target);
        const bool mark = target >= MarkA;
        const int lastLine = mark ? b + 50 : b + 37;
        // An unticked target's block is blanked through B+37 for a viewpoint or B+50 for a mark.
        if (!w.ticked[size_t(target)]) {
            for (int n = b; n <= lastLine; ++n)
                set(n, QByteArray());
            continue;
        }
        const Scheme scheme = mark ? w.schemes[size_t(target - MarkA)] : Scheme::Absolute3;
        set(b, mark ? QByteArray::number(int(scheme)) : QByteArray("1"));
        for (int k = 0; k < ItemCount; ++k)
            set(b + 1 + k, w.weights[size_t(target)][size_t(k)]);
        if (!mark) {
            set(b + 36, QByteArray::number(w.limits.viewpoints[size_t(target)][0]));
            set(b + 37, QByteArray::number(w.limits.viewpoints[size_t(target)][1]));
            continue;
        }
        const int m = target - MarkA;
        const auto &limits = w.limits.marks[size_t(m)];
        // A 5-step mark writes four limits; a 3-step mark writes two and blanks B+38 and B+39; a
        // relative mark blanks all four and writes its percentages, while absolute schemes blank
        // the percentage lines.
        const int usedLimits = scheme == Scheme::Absolute3 ? 2 : scheme == Scheme::Absolute5 ? 4 : 0;
        for (int k = 0; k < 4; ++k)
            set(b + 36 + k, k < usedLimits ? QByteArray::number(limits[size_t(k)]) : QByteArray());
        for (int s = 1; s <= 10; ++s)
            set(b + 40 + s, isRelative(scheme) ? w.percents[size_t(m)][size_t(s - 1)] : QByteArray());
    }
}

void save(const QString &path, const QList<QByteArray> &lines) { linefile::save(path, lines); }

} // namespace tvr::calcsettings
