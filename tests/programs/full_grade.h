#pragma once

// A full grade as a school has it: 9 classes of 40 students, 20 boys (shown
// numbers 1..20) and 20 girls (31..50), with Japanese names and readings,
// everyone enrolled and evaluated in both columns of every subject. One girl
// of class 1 is 山﨑 花子 with 﨑 written as the common writers write it
// (ED 95, the NEC-selected code).

#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "platform/inifile.h"
#include "tests/roster/fixture.h"

#include <QByteArray>
#include <QList>

#include <vector>

namespace tvr::test {

struct GradeStudent
{
    int slot = 0;
    int cls = 0;
    int shown = 0; // shown attendance number (Woman 31)
    int mixed = 0;
    QByteArray family, given, familyKana, givenKana; // CP932
};

inline std::vector<GradeStudent> fullGradeStudents()
{
    static const char *const families[][2]
        = {{"佐藤", "さとう"},   {"鈴木", "すずき"},   {"高橋", "たかはし"}, {"田中", "たなか"},   {"伊藤", "いとう"},
           {"渡辺", "わたなべ"}, {"山本", "やまもと"}, {"中村", "なかむら"}, {"小林", "こばやし"}, {"加藤", "かとう"},
           {"吉田", "よしだ"},   {"山田", "やまだ"},   {"佐々木", "ささき"}, {"山口", "やまぐち"}, {"松本", "まつもと"},
           {"井上", "いのうえ"}, {"木村", "きむら"},   {"林", "はやし"},     {"斎藤", "さいとう"}, {"清水", "しみず"}};
    static const char *const boys[][2]
        = {{"翔", "しょう"}, {"蓮", "れん"},   {"大翔", "ひろと"}, {"悠真", "ゆうま"}, {"陽太", "ようた"},
           {"湊", "みなと"}, {"樹", "いつき"}, {"大和", "やまと"}, {"悠人", "ゆうと"}, {"健太", "けんた"}};
    static const char *const girls[][2]
        = {{"陽菜", "ひな"},   {"結衣", "ゆい"},   {"葵", "あおい"},   {"凛", "りん"},   {"結菜", "ゆいな"},
           {"美咲", "みさき"}, {"花子", "はなこ"}, {"咲良", "さくら"}, {"莉子", "りこ"}, {"芽依", "めい"}};
    std::vector<GradeStudent> students;
    for (int c = 1; c <= 9; ++c) {
        for (int k = 0; k < 40; ++k) {
            const bool girl = k >= 20;
            const int n = k % 20;
            GradeStudent s;
            s.cls = c;
            s.shown = girl ? 31 + n : 1 + n;
            s.slot = (c - 1) * 50 + (girl ? 25 : 0) + n;
            s.mixed = 2 * n + (girl ? 2 : 1);
            const auto &f = families[(7 * c + 3 * k) % 20];
            const auto &g = girl ? girls[(c + n) % 10] : boys[(c + n) % 10];
            s.family = sj(f[0]);
            s.familyKana = sj(f[1]);
            s.given = sj(g[0]);
            s.givenKana = sj(g[1]);
            if (c == 1 && k == 20) {
                s.family = sj("山") + QByteArray("\xED\x95");
                s.familyKana = sj("やまざき");
                s.given = sj("花子");
                s.givenKana = sj("はなこ");
            }
            students.push_back(s);
        }
    }
    return students;
}

// The roster CSV of the grade, as 名簿作成 reads it (CP932 lines).
inline QList<QByteArray> fullGradeRosterCsv()
{
    QList<QByteArray> lines;
    for (const GradeStudent &s : fullGradeStudents())
        lines << QByteArray::number(s.cls) + ',' + QByteArray::number(s.shown) + ',' + QByteArray::number(s.mixed) + ','
                     + s.family + ',' + s.given + ',' + s.familyKana + ',' + s.givenKana;
    return lines;
}

// Writes the grade's roster into the program folder and 9 classes into the settings.
inline void writeFullGrade(const TempFolder &folder, int grade)
{
    const std::vector<GradeStudent> students = fullGradeStudents();
    makeRoster(folder, grade, [&](int slot, TMeiboRec &rec) {
        for (const GradeStudent &s : students) {
            if (s.slot != slot)
                continue;
            rec.setEnrolled(true);
            rec.setFamilyName(s.family);
            rec.setGivenName(s.given);
            rec.setFamilyKana(s.familyKana);
            rec.setGivenKana(s.givenKana);
            rec.setMixedNo(s.mixed);
            for (int subject = 1; subject <= 9; ++subject) {
                rec.setEvalCol(subject, 1, true);
                rec.setEvalCol(subject, 2, true);
            }
        }
    });
    IniFile(settingsPath(folder.path()))
        .writeString(QStringLiteral("Basic"), classCountKey(grade), QStringLiteral("9"));
}

} // namespace tvr::test
