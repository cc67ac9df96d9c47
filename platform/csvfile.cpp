/*
 * Reads CSV files prepared outside the system as CP932 lines after refusing files that are too
 * large or are UTF-8. It also offers per-field helpers for quote stripping and control-byte
 * checks. load checks the size first, then checks the whole bytes with isUtf8, then splits them
 * into lines. isUtf8 relies on utf8Sequence for each non-ASCII byte.
 */
#include "platform/csvfile.h"

#include "platform/codec.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFileInfo>

namespace tvr::csvfile {
namespace {

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at pos (shortest forms, no surrogates,
// at most U+10FFFF), or 0 when none starts there.
int utf8Sequence(const QByteArray &bytes, int pos)
{
    const int n = int(bytes.size());
    const auto at = [&](int i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char b = at(pos);
    int len = 0;
    // Narrowing the second byte's range rejects overlong forms after E0 and F0, surrogates after
    // ED, and code points above U+10FFFF after F4.
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is not valid: E3 81 as the last two bytes returns
    // 0.
    if (pos + len > n || at(pos + 1) < lo || at(pos + 1) > hi)
        return 0;
    for (int i = 2; i < len; ++i)
        if (!continuation(at(pos + i)))
            return 0;
    return len;
}

} // namespace

bool isUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool multiByte = false;
    const int n = int(bytes.size());
    for (int pos = 0; pos < n;) {
        if (static_cast<unsigned char>(bytes.at(pos)) < 0x80) {
            ++pos;
            continue;
        }
        const int len = utf8Sequence(bytes, pos);
        // One invalid sequence means the whole file is not UTF-8. CP932 text fails here at its
        // first lead byte, such as 0x82, which starts no UTF-8 sequence.
        if (len == 0)
            return false;
        multiByte = true;
        pos += len;
    }
    return multiByte;
}

QList<QByteArray> load(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    if (size > MaxBytes)
        throw Error(QStringLiteral("ファイルが大きすぎるため読み込めません: %1 (%2 バイト)")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(size));
    const QByteArray bytes = readWholeFile(path);
    if (isUtf8(bytes))
        throw Error(QDir::toNativeSeparators(path)
                    + QStringLiteral("\rこのファイルはUTF-8で保存されているため読み込めません"
                                     "\rShift-JIS（CSV）形式で保存し直してから読み込んでください"));
    return linefile::split(bytes);
}

QByteArray unquote(const QByteArray &field)
{
    // At least two bytes are needed so that a lone quote is not read as both the opening and the
    // closing quote; the one-byte field " comes back as it is.
    if (field.size() < 2 || !field.startsWith('"') || !field.endsWith('"'))
        return field;
    QByteArray inner = field.mid(1, field.size() - 2);
    inner.replace("\"\"", "\"");
    return inner;
}

bool hasControlCharacter(const QByteArray &field)
{
    const int n = int(field.size());
    for (int pos = 0; pos < n;) {
        const int len = sjis::charLength(field, pos);
        const auto b = static_cast<unsigned char>(field.at(pos));
        if (len == 1 && (b < 0x20 || b == 0x7F))
            return true;
        pos += len;
    }
    return false;
}

} // namespace tvr::csvfile
