/*
 * Checks that a subject file is exactly one grade's length before it is loaded or saved, and
 * throws an Error that shows the native path, the actual size and the required size.
 */
#include "core/lib/subjectfile.h"

#include "core/lib/records.h"
#include "platform/error.h"

#include <QDir>

namespace tvr {

void requireWholeSubjectFile(const QString &path, qint64 size)
{
    // The whole file is 500 records of TKyoukaRec::Size bytes each, with no header.
    constexpr qint64 expected = qint64(SlotsPerGrade) * TKyoukaRec::Size;
    if (size != expected)
        throw Error(QStringLiteral("ファイルの大きさが正しくありません: %1 (%2 バイト、%3 バイト必要)")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(size)
                        .arg(expected));
}

} // namespace tvr
