/*
 * Compares bytes a test produced with a stored golden file and reports any difference as a line
 * diff. With TAVRINO_UPDATE_GOLDEN=1 the file is rewritten instead, and the test passes. On a
 * mismatch, the actual bytes are also written to the output folder as caseName_file. The diff is
 * built in two steps: editScript pairs each line with Same, Removed or Added, and lineDiff keeps
 * only the lines within three of a change, each stretch under an "@@ line N" header.
 */
#include "tests/support/golden.h"

#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tvr::test {

namespace {

// A final newline adds no empty last line: "a\nb\n" gives two lines, and an empty text gives none.
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

enum class Op
{
    Same,
    Removed,
    Added
};

// Edit script between a and b: common prefix and suffix trimmed, the middle
// by longest common subsequence when small enough, else all removed then
// all added (a page rewritten from scratch is not worth a finer diff).
std::vector<std::pair<Op, QByteArray>> editScript(const QList<QByteArray> &a, const QList<QByteArray> &b)
{
    // The shared prefix and suffix stay out of the quadratic table. The suffix count is bounded by
    // size minus prefix, so the two never overlap: a = x,y,x and b = x give a prefix of 1 and a
    // suffix of 0.
    qsizetype pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre])
        ++pre;
    qsizetype suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
        ++suf;
    const qsizetype n = a.size() - pre - suf, m = b.size() - pre - suf;

    std::vector<std::pair<Op, QByteArray>> out;
    for (qsizetype i = 0; i < pre; ++i)
        out.emplace_back(Op::Same, a[i]);
    // The table has (n+1)(m+1) ints, so middles up to about 2000 by 2000 lines get an exact diff.
    if (n * m <= 4'000'000) {
        std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
        // lcs[i][j] is the length of the longest common subsequence of the middles from i and from
        // j. It is filled backwards, with row n and column m left at zero.
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                lcs[i][j] = a[pre + i] == b[pre + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        qsizetype i = 0, j = 0;
        // A match is taken when the lines are equal. Otherwise a line is removed when that keeps
        // the common length at least as long as adding would, so on a tie removals come before
        // additions.
        while (i < n || j < m) {
            if (i < n && j < m && a[pre + i] == b[pre + j]) {
                out.emplace_back(Op::Same, a[pre + i]);
                ++i, ++j;
            } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
                out.emplace_back(Op::Removed, a[pre + i++]);
            } else {
                out.emplace_back(Op::Added, b[pre + j++]);
            }
        }
    } else {
        // Past the limit the whole middle is shown as removed, then as added.
        for (qsizetype i = 0; i < n; ++i)
            out.emplace_back(Op::Removed, a[pre + i]);
        for (qsizetype j = 0; j < m; ++j)
            out.emplace_back(Op::Added, b[pre + j]);
    }
    for (qsizetype i = a.size() - suf; i < a.size(); ++i)
        out.emplace_back(Op::Same, a[i]);
    return out;
}

} // namespace

QString lineDiff(const QByteArray &before, const QByteArray &after)
{
    const auto script = editScript(linesOf(before), linesOf(after));
    constexpr qsizetype Context = 3;
    // Each line within Context steps of a change is marked to be shown, clipped to the script's
    // ends.
    std::vector<bool> shown(script.size(), false);
    for (size_t k = 0; k < script.size(); ++k)
        if (script[k].first != Op::Same)
            for (qsizetype d = -Context; d <= Context; ++d)
                if (qsizetype(k) + d >= 0 && qsizetype(k) + d < qsizetype(script.size()))
                    shown[size_t(qsizetype(k) + d)] = true;

    QByteArray out;
    int lineBefore = 0;
    // Starting with gap true puts a header before the first shown line.
    bool gap = true;
    for (size_t k = 0; k < script.size(); ++k) {
        const auto &[op, text] = script[k];
        if (op != Op::Added)
            ++lineBefore;
        if (!shown[k]) {
            gap = true;
            continue;
        }
        if (gap)
            out += "@@ line " + QByteArray::number(lineBefore) + '\n';
        gap = false;
        out += (op == Op::Same ? "  " : op == Op::Removed ? "- " : "+ ") + text + '\n';
    }
    // Equal texts give a script of Same lines only, nothing is marked, and the result is empty.
    return QString::fromUtf8(out);
}

QString goldenPath(const QString &caseName, const QString &file)
{
    // TAVRINO_TEST_DATA is a string literal, joined to "/" at compile time.
    return QString::fromUtf8(TAVRINO_TEST_DATA "/") + caseName + QLatin1Char('/') + file;
}

void expectGolden(const QByteArray &actual, const QString &caseName, const QString &file)
{
    const QString path = goldenPath(caseName, file);
    // Only the value 1 switches to writing.
    if (qEnvironmentVariableIntValue("TAVRINO_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no golden file " << path.toStdString() << " (run with TAVRINO_UPDATE_GOLDEN=1 to write it)";
        return;
    }
    const QByteArray stored = in.readAll();
    if (stored == actual)
        return;
    // The new bytes are kept as caseName_file beside the test output, so they can be compared or
    // copied by hand.
    const QString kept = outputFolder() + QLatin1Char('/') + caseName + QLatin1Char('_') + file;
    QFile now(kept);
    if (now.open(QIODevice::WriteOnly))
        now.write(actual);
    ADD_FAILURE() << "differs from " << path.toStdString() << " (now: " << kept.toStdString()
                  << "; TAVRINO_UPDATE_GOLDEN=1 accepts it)\n"
                  << lineDiff(stored, actual).toStdString();
}

} // namespace tvr::test
