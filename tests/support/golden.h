#pragma once

#include <QByteArray>
#include <QString>

namespace tvr::test {

// Golden files under tests/data/<caseName>/<file> (in the source tree).
//
//   RecordingDevice device;
//   ... print on it ...
//   expectGolden(device.dump(), QStringLiteral("namelist_class"));
//
// A dump that differs from the stored file fails the test with a diff of the
// lines (- stored, + now) and leaves the new dump beside the test output.
// A missing file fails too. To accept a changed or new dump on purpose, run
// the tests with TAVRINO_UPDATE_GOLDEN=1: the files are rewritten (the test
// passes) and the change shows in git's diff.
void expectGolden(const QByteArray &actual, const QString &caseName, const QString &file = QStringLiteral("page.txt"));

// The path of a file under tests/data/.
QString goldenPath(const QString &caseName, const QString &file);

// A line diff of two texts: "-" lines only in `before`, "+" lines only in
// `after`, with a few lines of context and "@@ line N" markers; empty when
// they are equal.
QString lineDiff(const QByteArray &before, const QByteArray &after);

} // namespace tvr::test
