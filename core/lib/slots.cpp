/*
 * Maps the numbering shared by the record files onto one another: a shown student number to its
 * slot in the 500-record grade file, a class to its label, a grade and subject to their data file
 * path, and subject, test, elective and evaluation codes to their names and keys. Every function
 * is a pure conversion with no shared state, so any of them can be called in any order.
 * Out-of-range input is handled per function: slotOfShown and evalCode return nullopt,
 * defaultViewpointName returns an empty string, and gradeFolder and info fall back to a fixed
 * grade or subject.
 */
#include "core/lib/slots.h"

#include "platform/recordfile.h"

namespace tvr {

// Boys are tested first, so if the two ranges overlap the boy reading wins. Example: class 2,
// Woman 31, shown 33 is not 1..25 but lies in 31..55, so its place is 25 + 33 − 31 = 27 and its
// slot is 50 + 27 = 77.
std::optional<int> slotOfShown(int cls, int shown, int woman)
{
    if (shown >= 1 && shown <= 25)
        return slotOf(cls, shown - 1);
    if (shown >= woman && shown <= woman + 24)
        return slotOf(cls, 25 + shown - woman);
    return std::nullopt;
}

QString classCaption(int cls, bool classno)
{
    // The label is the full-width digit or letter offset by cls − 1, so class 3 gives "３組", or
    // "Ｃ組" with classno false. No range check is made, so cls 0 or above 9 moves past the nine
    // intended characters.
    const char16_t first = classno ? u'１' : u'Ａ';
    return QString(QChar(char16_t(first + cls - 1))) + QStringLiteral("組");
}

// The single-byte form of the same offset: class 3 gives "3", or "C".
QString classCell(int cls, bool classno) { return QString(QChar(char16_t((classno ? u'1' : u'A') + cls - 1))); }

QString gradeFolder(int grade)
{
    switch (grade) {
    case 1: return QStringLiteral("data/first");
    case 2: return QStringLiteral("data/second");
    // Any grade other than 1 or 2, including 0 or 4, falls to the third-grade folder.
    default: return QStringLiteral("data/third");
    }
}

QString gradeStem(int grade) { return QStringLiteral("tvr%1").arg(grade); }

QString gradeFilePath(const QString &folder, int grade, const QString &suffix)
{
    // The roster passes no suffix, so grade 2 gives "data/second/tvr2.dat". A subject passes its
    // number, so subject 5 gives "tvr25.dat".
    return joinPath(folder, gradeFolder(grade) + QLatin1Char('/') + gradeStem(grade) + suffix + QStringLiteral(".dat"));
}

QString rosterPath(const QString &folder, int grade) { return gradeFilePath(folder, grade); }

QString subjectPath(const QString &folder, int grade, int subject)
{
    return gradeFilePath(folder, grade, QString::number(subject));
}

int gradeOfStem(const QString &stem)
{
    // Matches only the exact stems "tvr1".."tvr3", case included. Any other text gives 0, which
    // names no grade.
    for (int g = 1; g <= GradeCount; ++g)
        if (stem == gradeStem(g))
            return g;
    return 0;
}

namespace {
// One row per subject, in the order of the subject numbers. The five fields are the subject name,
// the lock key stem, the settings key stem, and the default names of column 1 and column 2.
struct SubjectInfo
{
    const char16_t *name, *lock, *key, *col1, *col2;
};
const SubjectInfo subjects[SubjectCount] = {
    {u"国語", u"Koku", u"koku", u"国語", u"国語2"},    {u"社会", u"Shak", u"shak", u"社会", u"社会2"},
    {u"数学", u"Math", u"math", u"数学", u"数学2"},    {u"理科", u"Rika", u"rika", u"理科", u"理科2"},
    {u"英語", u"Eigo", u"eigo", u"英語", u"英語2"},    {u"音楽", u"Onga", u"onga", u"音楽", u"音楽2"},
    {u"美術", u"Biju", u"biju", u"美術", u"美術2"},    {u"保健体育", u"Taii", u"taii", u"体育", u"保健"},
    {u"技術家庭", u"Gika", u"gika", u"技術", u"家庭"},
};
// Clamps the subject into 1..9, so subject 0 reads as 国語 and subject 12 reads as 技術家庭. None of the
// name and key functions below ever indexes outside the table.
const SubjectInfo &info(int subject) { return subjects[qBound(1, subject, SubjectCount) - 1]; }
} // namespace

QString subjectName(int subject) { return QString::fromUtf16(info(subject).name); }
QString lockStem(int subject) { return QString::fromUtf16(info(subject).lock); }
QString keyStem(int subject) { return QString::fromUtf16(info(subject).key); }
QString defaultColumnName(int subject, int column)
{
    // Any column other than 2, including 0 or 3, gets the column 1 name.
    return QString::fromUtf16(column == 2 ? info(subject).col2 : info(subject).col1);
}

QString defaultViewpointName(int subject, int n)
{
    static const char16_t *const names[SubjectCount][5] = {
        {u"国語への関心・意欲・態度", u"話す・聞く能力", u"書く能力", u"読む能力", u"言語についての知識・理解・技能"},
        {u"社会的事象への関心・意欲・態度", u"社会的な思考・判断", u"資料活用の技能・表現",
         u"社会的事象についての知識・理解", u""},
        {u"数学への関心・意欲・態度", u"数学的な見方や考え方", u"数学的な表現・処理",
         u"数量・図形などについての知識・理解", u""},
        {u"自然事象への関心・意欲・態度", u"科学的な思考", u"観察・実験の技能・表現", u"自然事象についての知識・理解",
         u""},
        {u"コミュニケーションへの関心・意欲・態度", u"表現の能力", u"理解の能力", u"言語や文化についての知識・理解",
         u""},
        {u"音楽への関心・意欲・態度", u"音楽的な感受や表現の工夫", u"表現の技能", u"鑑賞の能力", u""},
        {u"美術への関心・意欲・態度", u"発想や構想の能力", u"創造的な技能", u"鑑賞の能力", u""},
        {u"運動や健康・安全への関心・意欲・態度", u"運動や健康・安全についての思考・判断", u"運動の技能",
         u"運動や健康・安全についての知識・理解", u""},
        {u"生活や技術への関心・意欲・態度", u"生活を工夫し創造する能力", u"生活の技能",
         u"生活や技術についての知識・理解", u""},
    };
    // Unlike the table above, this one is not clamped: a subject or viewpoint number outside its
    // range gives a null string instead.
    if (subject < 1 || subject > SubjectCount || n < 1 || n > 5)
        return QString();
    return QString::fromUtf16(names[subject - 1][n - 1]);
}

QString electiveKey(int grade, int subject, int group)
{
    // The grade is followed by the three-digit number 100 × subject + group. Example: grade 3,
    // subject 9, group 12 gives "S3" + "912" = "S3912".
    return QStringLiteral("S%1%2").arg(grade).arg(100 * subject + group);
}

// Zero-padded to two digits, so test 5 is "No05" and test 15 is "No15".
QString testKey(int test) { return QStringLiteral("No%1").arg(test, 2, 10, QLatin1Char('0')); }

QString numberText(int n)
{
    // Adds n to the full-width zero, so 7 becomes "７". Zero, negative numbers and 10 or more go
    // through QString::number instead.
    if (n >= 1 && n <= 9)
        return QString(QChar(char16_t(u'０' + n)));
    return QString::number(n);
}

QString defaultTestName(int test) { return QStringLiteral("テスト") + numberText(test); }

QString evalText(int code)
{
    // Zero is the empty cell. Every code other than 11, 22 and 33 prints as its plain number,
    // including codes outside 1..10.
    switch (code) {
    case 0: return QString();
    case 11: return QStringLiteral("A");
    case 22: return QStringLiteral("B");
    case 33: return QStringLiteral("C");
    default: return QString::number(code);
    }
}

// The inverse of evalText, with a narrower range of digits. "A" gives 11, while a typed "11" gives
// nullopt because plain numbers must be 1..10. Text that fails toInt, such as "a" or "B+", also
// gives nullopt.
std::optional<int> evalCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (text == QLatin1String("A"))
        return 11;
    if (text == QLatin1String("B"))
        return 22;
    if (text == QLatin1String("C"))
        return 33;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1 && n <= 10)
        return n;
    return std::nullopt;
}

} // namespace tvr
