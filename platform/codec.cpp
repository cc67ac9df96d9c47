/*
 * Converts between QString and CP932 bytes through two iconv descriptors owned by one process-wide
 * object, which codec() builds on first use. It also provides byte-level helpers that walk CP932
 * text one character at a time using the lead-byte test. cut, characters and katakana work on raw
 * bytes and never decode, while tryEncodeKeeping and sameText go through codec(). Conversions on
 * the shared object are serialised by its mutex.
 */
#include "platform/codec.h"

#include "platform/error.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace tvr {
namespace {

// iconv descriptors are not thread-safe; the program has one thread, but tests
// and benchmarks may not, so each conversion takes the lock.
class IconvCodec final : public Codec
{
public:
    // A descriptor that fails to open is kept as (iconv_t)-1, and encode and decode test for that
    // value instead of the constructor throwing.
    IconvCodec()
    {
        m_toSjis = iconv_open("CP932", "UTF-8");
        m_fromSjis = iconv_open("UTF-8", "CP932");
    }
    ~IconvCodec() override
    {
        if (m_toSjis != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_toSjis);
        if (m_fromSjis != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_fromSjis);
    }

    std::optional<QByteArray> encode(const QString &text) const override
    {
        // Empty text yields empty bytes even when the descriptor could not be opened.
        if (text.isEmpty())
            return QByteArray();
        if (m_toSjis == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        const QByteArray in = text.toUtf8();
        std::lock_guard lock(m_mutex);
        // Resets any shift state left by an earlier call, since the descriptor is shared between
        // calls.
        iconv(m_toSjis, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(in.size() * 2 + 8, '\0');
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = size_t(in.size());
        char *dst = out.data();
        size_t dstLeft = size_t(out.size());
        // If any character has no CP932 form, iconv fails and the whole text is refused rather
        // than partly encoded.
        if (iconv(m_toSjis, &src, &srcLeft, &dst, &dstLeft) == size_t(-1))
            return std::nullopt;
        out.truncate(out.size() - int(dstLeft));
        return out;
    }

    QString decode(const QByteArray &bytes) const override
    {
        if (bytes.isEmpty())
            return QString();
        QString result;
        std::lock_guard lock(m_mutex);
        int pos = 0;
        char buffer[8];
        // Each character is converted on its own, so a character that iconv rejects becomes one
        // U+FFFD and the bytes after it still decode.
        while (pos < bytes.size()) {
            const int len = sjis::charLength(bytes, pos);
            char *src = const_cast<char *>(bytes.constData()) + pos;
            size_t srcLeft = size_t(len);
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            iconv(m_fromSjis, nullptr, nullptr, nullptr, nullptr);
            if (m_fromSjis != reinterpret_cast<iconv_t>(-1)
                && iconv(m_fromSjis, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0) {
                result += QString::fromUtf8(buffer, int(sizeof buffer - dstLeft));
            } else {
                result += QChar(0xFFFD);
            }
            pos += len;
        }
        return result;
    }

private:
    iconv_t m_toSjis;
    iconv_t m_fromSjis;
    mutable std::mutex m_mutex;
};

} // namespace

const Codec &codec()
{
    static const IconvCodec instance;
    return instance;
}

namespace sjis {

int charLength(const QByteArray &bytes, int pos)
{
    // A lead byte in the last position has no trail byte, so it counts as a character of length 1.
    return isLeadByte(static_cast<unsigned char>(bytes.at(pos))) && pos + 1 < bytes.size() ? 2 : 1;
}

QByteArray cut(const QByteArray &bytes, int n)
{
    if (n <= 0)
        return QByteArray();
    if (bytes.size() <= n) {
        // A lone lead byte at the very end is an older file's remnant: keep it.
        return bytes;
    }
    // Walks whole characters and stops before the first one that would cross n. For 41, a two-byte
    // character, then 42 with n = 2, the loop ends at pos 1 and one byte is kept.
    int pos = 0;
    while (pos < bytes.size()) {
        const int len = charLength(bytes, pos);
        if (pos + len > n)
            break;
        pos += len;
    }
    return bytes.left(pos);
}

QList<QByteArray> characters(const QByteArray &bytes)
{
    QList<QByteArray> chars;
    for (int pos = 0; pos < bytes.size();) {
        const int len = charLength(bytes, pos);
        chars.append(bytes.mid(pos, len));
        pos += len;
    }
    return chars;
}

QByteArray katakana(const QByteArray &bytes)
{
    QByteArray out = bytes;
    for (int pos = 0; pos < out.size();) {
        const int len = charLength(out, pos);
        if (len == 2) {
            const auto lead = quint8(out[pos]);
            const auto trail = quint8(out[pos + 1]);
            // Example: ぁ (82 9F) gives k = 0x40, so 83 40; ん (82 F1) gives k = 0x92, which is
            // bumped past the gap to 0x93.
            if (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) {
                // ァ..ン run from 0x8340 in hiragana order, with no character at 0x837F.
                const int k = 0x40 + (trail - 0x9F);
                out[pos] = char(0x83);
                out[pos + 1] = char(k >= 0x7F ? k + 1 : k);
            } else if (lead == 0x81 && (trail == 0x54 || trail == 0x55)) {
                out[pos + 1] = char(trail - 2); // ゝ ゞ to ヽ ヾ
            }
        }
        pos += len;
    }
    return out;
}

QByteArray encode(const QString &text, const QString &field)
{
    if (auto encoded = codec().encode(text))
        return *encoded;
    if (field.isEmpty())
        throw Error(QStringLiteral("使用できない文字が含まれています"));
    throw Error(field + QStringLiteral("に使用できない文字が含まれています"));
}

std::optional<QByteArray> tryEncodeKeeping(const QString &text, const QByteArray &original)
{
    // When the user left the characters unchanged, the stored byte form is returned as it was.
    if (text == decode(original))
        return original;
    return tryEncode(text);
}

bool sameText(const QByteArray &a, const QByteArray &b)
{
    if (a == b)
        return true;
    // Undecodable bytes all read as U+FFFD: such texts match only byte for byte.
    const QString ta = decode(a);
    return !ta.contains(QChar::ReplacementCharacter) && ta == decode(b);
}

QByteArray bytes(const char *utf8) { return encode(QString::fromUtf8(utf8)); }

} // namespace sjis
} // namespace tvr
