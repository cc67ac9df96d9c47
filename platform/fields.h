#pragma once

#include <QByteArray>

#include <cstdint>

namespace tvr {

// The little-endian 16-bit word of the data files at p (two bytes), for code
// that walks a whole file's bytes; the caller keeps p inside its buffer.
qint16 readLe16(const char *p);
void writeLe16(char *p, qint16 value);

// A fixed-size record as bytes, with the field encodings of the data files:
// unsigned bytes, little-endian int16/int32, flags 't'/'f' and string[n]
// (a length byte, then n bytes of CP932 text). Offsets are checked: an offset
// outside the record throws tvr::Error, it never reads or writes past it.
class Record
{
public:
    Record() = default;
    explicit Record(int size) : m_bytes(size, '\0') {}
    explicit Record(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    int size() const { return int(m_bytes.size()); }
    const QByteArray &bytes() const { return m_bytes; }
    QByteArray &bytes() { return m_bytes; }

    quint8 byte(int offset) const;
    void setByte(int offset, quint8 value);

    qint16 int16(int offset) const;
    void setInt16(int offset, qint16 value);

    qint32 int32(int offset) const;
    void setInt32(int offset, qint32 value);

    // 't' is true; any other byte (a 0 byte of a new record too) is false.
    bool flag(int offset) const { return byte(offset) == 't'; }
    void setFlag(int offset, bool value) { setByte(offset, value ? 't' : 'f'); }

    // string[n] at offset: occupies n + 1 bytes. A length byte above n reads as n.
    QByteArray string(int offset, int n) const;
    // Stores text cut to n bytes at a whole character; the bytes behind it are
    // left as they were.
    void setString(int offset, int n, const QByteArray &text);
    // Length byte only (the text bytes stay).
    void setStringLength(int offset, int n, int length);

    // Raw bytes [offset, offset + count).
    QByteArray slice(int offset, int count) const;
    void setSlice(int offset, const QByteArray &bytes);

    bool operator==(const Record &other) const { return m_bytes == other.m_bytes; }

private:
    void check(int offset, int width) const;
    QByteArray m_bytes;
};

} // namespace tvr
