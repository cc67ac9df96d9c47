#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tvr {

// Text in files is Windows code page 932. Everything that turns file bytes into
// QString and back goes through this interface, so another platform can swap it.
class Codec
{
public:
    virtual ~Codec() = default;
    // Strict: nullopt when a character has no CP932 form.
    virtual std::optional<QByteArray> encode(const QString &text) const = 0;
    // Lenient: a byte that does not start a valid character (a lone lead byte
    // at the end of an older field, say) becomes U+FFFD; the rest decodes.
    virtual QString decode(const QByteArray &bytes) const = 0;
};

// The process-wide codec (glibc iconv "CP932").
const Codec &codec();

namespace sjis {

inline bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length of one character starting at bytes[pos]: 2 for a lead byte followed by
// a byte, else 1.
int charLength(const QByteArray &bytes, int pos);

// The longest prefix of at most n bytes that ends on a whole character.
QByteArray cut(const QByteArray &bytes, int n);

// Bytes split into characters (each 1 or 2 bytes).
QList<QByteArray> characters(const QByteArray &bytes);

inline QString decode(const QByteArray &bytes) { return codec().decode(bytes); }
inline std::optional<QByteArray> tryEncode(const QString &text) { return codec().encode(text); }
// The bytes of a text that came from `original`: those same bytes when the
// text still reads as they do (CP932 has several codes for some characters,
// and a decode and encode would change them), else the text encoded strictly.
std::optional<QByteArray> tryEncodeKeeping(const QString &text, const QByteArray &original);
// Whether two CP932 texts read as the same characters (NEC-selected and IBM
// extension codes of one character compare equal).
bool sameText(const QByteArray &a, const QByteArray &b);

// Every hiragana character (ぁ..ん and the marks ゝ ゞ) replaced by its
// full-width katakana (ァ..ン, ヽ ヾ); every other character, a lone lead byte
// included, stays as it is. Same length in bytes.
QByteArray katakana(const QByteArray &bytes);

// Encodes or throws Error "<field>に使用できない文字が含まれています".
QByteArray encode(const QString &text, const QString &field = QString());

// For literals in code: a UTF-8 string literal as CP932 bytes (must be encodable).
QByteArray bytes(const char *utf8);

} // namespace sjis
} // namespace tvr
