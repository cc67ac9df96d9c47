#pragma once

// The career-guidance files of a program folder for tests: koukou.dat with the
// schools a test adds, tvs.dat and tvsj.dat of 450 records whose every byte is
// a non-zero pattern (so untouched bytes can be told from written ones), the
// presence file syoken.dat and the sibling program's executable.

#include "core/lib/clientstart.h"
#include "core/lib/records.h"
#include "homeroom/lib/careerfiles.h"
#include "tests/roster/fixture.h"
#include "tests/support/tempfolder.h"

#include "platform/recordfile.h"

#include <QDir>

#include <vector>

namespace tvr::test {

struct School
{
    qint32 code;
    const char *name;
    int kind;
    int category;
    std::vector<std::tuple<int, const char *, int>> courses; // k, name, sex
};

inline Record koukouRecord(const School &s)
{
    Record r(career::KoukouSize);
    r.setInt32(4, s.code);
    r.setString(8, 24, sj(s.name));
    r.setByte(33, quint8(s.kind));
    r.setByte(34, quint8(s.category));
    for (const auto &[k, name, sex] : s.courses) {
        r.setByte(35 + 22 * (k - 1), quint8(sex));
        r.setString(36 + 22 * (k - 1), 20, sj(name));
    }
    return r;
}

// A byte pattern that is never 0 and differs from record to record.
inline QByteArray patternFile(int records, int size, int seed)
{
    QByteArray bytes(qsizetype(records) * size, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(1 + (i * 7 + seed) % 250);
    return bytes;
}

struct CareerFolder
{
    const TempFolder &p;

    void writeKoukou(const std::vector<School> &schools, int records = career::KoukouRecords) const
    {
        QByteArray bytes(qsizetype(records) * career::KoukouSize, '\0');
        for (size_t i = 0; i < schools.size(); ++i)
            bytes.replace(qsizetype(i) * career::KoukouSize, career::KoukouSize, koukouRecord(schools[i]).bytes());
        p.write(QStringLiteral("data/sinro/koukou.dat"), bytes);
    }

    // tvs.dat and tvsj.dat of the pattern; every type code byte and school-course
    // code of the pattern is a valid value of its field either way.
    void writeRecords(int records = 450) const
    {
        p.write(QStringLiteral("data/sinro/tvs.dat"), patternFile(records, career::SinroSize, 3));
        p.write(QStringLiteral("data/sinro/tvsj.dat"), patternFile(records, career::KojinSize, 5));
    }

    void writeAll(const std::vector<School> &schools) const
    {
        writeKoukou(schools);
        writeRecords();
        p.write(QStringLiteral("data/sinro/syoken.dat"), QByteArray());
        p.write(executableName(QStringLiteral("TVSinro")), QByteArray());
    }

    Record sinro(int slot) const
    {
        return Record(p.read(QStringLiteral("data/sinro/tvs.dat")).mid(slot * career::SinroSize, career::SinroSize));
    }
    Record kojin(int slot) const
    {
        return Record(p.read(QStringLiteral("data/sinro/tvsj.dat")).mid(slot * career::KojinSize, career::KojinSize));
    }
    void setSinro(int slot, const std::function<void(Record &)> &change) const
    {
        edit("data/sinro/tvs.dat", career::SinroSize, slot, change);
    }
    void setKojin(int slot, const std::function<void(Record &)> &change) const
    {
        edit("data/sinro/tvsj.dat", career::KojinSize, slot, change);
    }

    // Every field the grid shows empty (0, empty text) in the slots of class cls;
    // the bytes around them keep the pattern.
    void clearFields(int cls) const
    {
        for (const char *name : {"data/sinro/tvs.dat", "data/sinro/tvsj.dat"}) {
            const bool sinroFile = QByteArray(name).endsWith("tvs.dat");
            const int size = sinroFile ? career::SinroSize : career::KojinSize;
            const QString rel = QString::fromLatin1(name);
            QByteArray bytes = p.read(rel);
            for (int slot = (cls - 1) * 50; slot < cls * 50; ++slot) {
                Record r(bytes.mid(slot * size, size));
                for (const career::Field &f : career::fields()) {
                    if ((f.file == career::Field::Sinro) != sinroFile)
                        continue;
                    if (f.kind == career::Field::Byte)
                        r.setByte(f.offset, 0);
                    else if (f.kind == career::Field::Int32)
                        r.setInt32(f.offset, 0);
                    else
                        r.setStringLength(f.offset, f.size, 0);
                }
                bytes.replace(slot * size, size, r.bytes());
            }
            p.write(rel, bytes);
        }
    }

    void edit(const char *file, int size, int slot, const std::function<void(Record &)> &change) const
    {
        const QString rel = QString::fromLatin1(file);
        QByteArray bytes = p.read(rel);
        Record r(bytes.mid(slot * size, size));
        change(r);
        bytes.replace(slot * size, size, r.bytes());
        p.write(rel, bytes);
    }
};

// The schools of the worked example: 青葉 (private, courses 1 普通 and 3 商業),
// 緑 (kind 2 with only course 1 named) and 白川 (public, two courses).
inline std::vector<School> exampleSchools()
{
    return {
        {123, "青葉", 1, 1, {{1, "普通", 1}, {3, "商業", 3}}},
        {124, "緑", 2, 3, {{1, "普通", 1}}},
        {200, "白川", 1, 2, {{1, "普通", 1}, {2, "理数", 1}}},
    };
}

// Grade 3 class 3: boys at places 0..3, girls at places 25 and 26 (stored 31, 32),
// a not-enrolled place 4 between them.
// Into `folder` (default: the test's program folder).
inline void makeClassThree(const TempFolder &p, const QString &folder = QString())
{
    const auto edit = [](int slot, TMeiboRec &rec) {
        const int place = slot - 100;
        if (slot < 100 || slot >= 150)
            return;
        static const char *const names[][4] = {
            {"青木", "一郎", "あおき", "いちろう"},
            {"井上", "二郎", "いのうえ", "じろう"},
            {"宇佐美", "誠一郎", "うさみ", "せいいちろう"},
            {"江藤", "三郎", "えとう", "さぶろう"},
        };
        if (place <= 3)
            enrol(rec, names[place][0], names[place][1], names[place][2], names[place][3], place + 1);
        else if (place == 25)
            enrol(rec, "上田", "花子", "うえだ", "はなこ", 5);
        else if (place == 26)
            enrol(rec, "小川", "月子", "おがわ", "つきこ", 6);
    };
    QByteArray bytes;
    for (int slot = 0; slot < SlotsPerGrade; ++slot) {
        TMeiboRec rec = TMeiboRec::created(3, slot);
        edit(slot, rec);
        bytes += rec.raw().bytes();
    }
    const QString base = folder.isEmpty() ? p.path() : folder;
    QDir().mkpath(base + QStringLiteral("data/third"));
    writeWholeFile(base + QStringLiteral("data/third/tvr3.dat"), bytes);
}

} // namespace tvr::test
