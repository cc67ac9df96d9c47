/*
 * Holds a grade's roster file as one byte array of fixed-size records, with slot k at offset k
 * times TMeiboRec::Size. load or created builds the array, and record and setRecord copy one
 * record out or in after a slot range check. save writes the whole array back.
 */
#include "roster/lib/rosterimage.h"

#include "platform/error.h"
#include "platform/recordfile.h"

#include <QDir>

namespace tvr {

RosterImage RosterImage::load(const QString &path)
{
    RosterImage image;
    image.m_bytes = readWholeFile(path);
    // Only a short file is refused; bytes past the last slot are kept and saved back unchanged.
    if (image.m_bytes.size() < qsizetype(SlotsPerGrade) * TMeiboRec::Size)
        throw Error(QStringLiteral("名簿ファイルの大きさが正しくありません: %1 (%2 バイト)")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(image.m_bytes.size()));
    return image;
}

RosterImage RosterImage::created(int grade)
{
    RosterImage image;
    image.m_bytes.reserve(SlotsPerGrade * TMeiboRec::Size);
    for (int slot = 0; slot < SlotsPerGrade; ++slot)
        image.m_bytes += TMeiboRec::created(grade, slot).raw().bytes();
    return image;
}

void RosterImage::checkSlot(int slot) const
{
    if (slot < 0 || slot >= SlotsPerGrade)
        throw Error(QStringLiteral("名簿の位置が正しくありません: %1").arg(slot));
}

TMeiboRec RosterImage::record(int slot) const
{
    checkSlot(slot);
    return TMeiboRec(Record(m_bytes.mid(qsizetype(slot) * TMeiboRec::Size, TMeiboRec::Size)));
}

void RosterImage::setRecord(int slot, const TMeiboRec &record)
{
    checkSlot(slot);
    const QByteArray &bytes = record.raw().bytes();
    // The size test keeps replace from changing the array's length and shifting later slots.
    if (bytes.size() != TMeiboRec::Size)
        throw Error(QStringLiteral("名簿レコードの大きさが正しくありません"));
    m_bytes.replace(qsizetype(slot) * TMeiboRec::Size, TMeiboRec::Size, bytes);
}

void RosterImage::save(const QString &path) const { writeWholeFile(path, m_bytes); }

} // namespace tvr
