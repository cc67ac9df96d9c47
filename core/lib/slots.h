#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Grades, classes, student slots and subjects: the conventions every record
// file, screen and printout shares.
namespace tvr {

constexpr int GradeCount = 3;
constexpr int ClassesInFile = 10; // classes 1..10 exist in every file; 10 is never shown
constexpr int ClassesInUse = 9;
constexpr int SlotsPerClass = 50;
constexpr int SlotsPerGrade = 500; // records of a per-student file
constexpr int ShownSlots = 450;    // classes 1..9
constexpr int BoysPerClass = 25;
constexpr int SubjectCount = 9;
constexpr int TestCount = 15;
constexpr int DailyItemCount = 20;
constexpr int ItemCount = 35;     // tests 1..15, then daily-score items 1..20
constexpr int EvalSlotCount = 16; // periods 1..4, then elective groups 1..12
constexpr int ElectiveCount = 12;
constexpr qint16 NoScore = -200;

// Slot r = (c − 1) × 50 + k for class c (1..10) and place k (0..49).
inline int slotOf(int cls, int place) { return (cls - 1) * SlotsPerClass + place; }
inline int classOfSlot(int slot) { return slot / SlotsPerClass + 1; }
inline int placeOfSlot(int slot) { return slot % SlotsPerClass; }
inline bool isGirlPlace(int place) { return place >= BoysPerClass; }
// Stored number of place k: boys 1..25, girls 31..55.
inline int storedNumber(int place) { return place <= 24 ? place + 1 : place + 6; }

// `Woman` read in range: outside 26..74 it is 31.
inline int womanInRange(int woman) { return woman >= 26 && woman <= 74 ? woman : 31; }

// Shown number of a stored number: boys as stored, girls stored − 31 + Woman.
inline int shownNumber(int stored, int woman) { return stored > 25 ? stored - 31 + woman : stored; }

// Slot of class c and shown number n, or nullopt when n names no place of the
// class (0 or less, 26..Woman−1, above Woman+24).
std::optional<int> slotOfShown(int cls, int shown, int woman);

// Class label: "１組".."９組" / "1".."9", or with classno false "Ａ組".."Ｉ組" / "A".."I".
QString classCaption(int cls, bool classno);
QString classCell(int cls, bool classno);

// Grade folder ("data/first") and file stem ("tvr1") of grade 1..3.
QString gradeFolder(int grade);
QString gradeStem(int grade);
// folder + grade folder + "/" + stem + suffix + ".dat", e.g. (P, 2, "5") → P + "data/second/tvr25.dat".
QString gradeFilePath(const QString &folder, int grade, const QString &suffix = QString());
QString rosterPath(const QString &folder, int grade);
QString subjectPath(const QString &folder, int grade, int subject);
// The grade of a session line 0 ("tvr1".."tvr3"), or 0.
int gradeOfStem(const QString &stem);

// Subject 1..9: its name, the stem of the lock keys ("Koku") and of the
// Kyoukaname/Kanten keys ("koku"), the default column names.
QString subjectName(int subject);
QString lockStem(int subject);
QString keyStem(int subject);
QString defaultColumnName(int subject, int column);
// Default name of viewpoint n (1..5) of subject s (1..9), section Kanten key
// stem + n ("koku1".."gika5"); empty for the fifth of every subject but 国語.
QString defaultViewpointName(int subject, int n);
// "S" + grade + (100 × subject + group): "S1101".."S3912".
QString electiveKey(int grade, int subject, int group);
// "No01".."No15" and their defaults "テスト１".."テスト９", "テスト10".."テスト15".
QString testKey(int test);
QString defaultTestName(int test);
// Digits 1..9 full-width, 10 and above single-byte ("テスト１", "テスト10").
QString numberText(int n);

// Evaluation codes: 0 → "", 11/22/33 → "A"/"B"/"C", otherwise the number.
QString evalText(int code);
// The stored code of a typed text by the same table; nullopt when the text
// names no code ("" is 0).
std::optional<int> evalCode(const QString &text);

} // namespace tvr
