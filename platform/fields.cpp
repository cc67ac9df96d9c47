/*
 * Gives bounds-checked access to the fields of a fixed-size record held as bytes. Every accessor
 * first calls check, which throws Error naming the offset, width and record size. The accessor
 * then reads or writes in place little-endian integers, single bytes or length-prefixed CP932
 * strings.
 */
#include "platform/fields.h"

#include "platform/codec.h"
#include "platform/error.h"

namespace tvr {

qint16 readLe16(const char *p)
{
    const auto *u = reinterpret_cast<const uchar *>(p);
    // Low byte first: bytes 34 12 give 0x1234, and FF FF give -1 through the cast to qint16.
    return static_cast<qint16>(quint16(u[0]) | (quint16(u[1]) << 8));
}

void writeLe16(char *p, qint16 value)
{
    const auto v = static_cast<quint16>(value);
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void Record::check(int offset, int width) const
{
    if (offset < 0 || width < 0 || offset + width > m_bytes.size())
        throw Error(QStringLiteral("レコードの範囲外を参照しました (位置 %1, 長さ %2, レコード %3 バイト)")
                        .arg(offset)
                        .arg(width)
                        .arg(m_bytes.size()));
}

quint8 Record::byte(int offset) const
{
    check(offset, 1);
    return static_cast<quint8>(m_bytes.at(offset));
}

void Record::setByte(int offset, quint8 value)
{
    check(offset, 1);
    m_bytes[offset] = static_cast<char>(value);
}

qint16 Record::int16(int offset) const
{
    check(offset, 2);
    return readLe16(m_bytes.constData() + offset);
}

void Record::setInt16(int offset, qint16 value)
{
    check(offset, 2);
    writeLe16(m_bytes.data() + offset, value);
}

qint32 Record::int32(int offset) const
{
    check(offset, 4);
    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + offset);
    return static_cast<qint32>(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24));
}

void Record::setInt32(int offset, qint32 value)
{
    check(offset, 4);
    const auto v = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

QByteArray Record::string(int offset, int n) const
{
    // The whole n + 1 byte area must fit in the record, even when the stored length is shorter.
    check(offset, n + 1);
    // A length byte of 200 with n = 10 reads 10 bytes.
    const int length = qMin(int(byte(offset)), n);
    return m_bytes.mid(offset + 1, length);
}

void Record::setString(int offset, int n, const QByteArray &text)
{
    check(offset, n + 1);
    // cut never returns more than n bytes, so the length byte stays within 0..n.
    const QByteArray stored = sjis::cut(text, n);
    // cut() keeps a lone trailing lead byte only when the text already fits.
    m_bytes[offset] = static_cast<char>(stored.size());
    for (int i = 0; i < stored.size(); ++i)
        m_bytes[offset + 1 + i] = stored.at(i);
}

void Record::setStringLength(int offset, int n, int length)
{
    check(offset, n + 1);
    // The length is clamped to 0..n: 300 with n = 20 stores 20, and a negative length stores 0.
    m_bytes[offset] = static_cast<char>(qBound(0, length, n));
}

QByteArray Record::slice(int offset, int count) const
{
    check(offset, count);
    return m_bytes.mid(offset, count);
}

void Record::setSlice(int offset, const QByteArray &bytes)
{
    check(offset, int(bytes.size()));
    for (int i = 0; i < bytes.size(); ++i)
        m_bytes[offset + i] = bytes.at(i);
}

} // namespace tvr
