#pragma once

#include "platform/inifile.h"

#include <QByteArray>
#include <QString>

#include <array>

// Typed reads of the settings file Tavrino.ini. The program folder (P) and the
// data folder (D) each hold a copy; the caller chooses which one to open. Every
// read goes to the file with its default: a missing file, section or key, or a
// value that is not a number, gives the default; out-of-range values are read
// as in range where the system defines a range.
namespace tvr {

// "Tavrino.ini"
QString settingsFileName();
// folder + "Tavrino.ini"
QString settingsPath(const QString &folder);

class Settings
{
public:
    // The settings file at iniPath.
    explicit Settings(const QString &iniPath);
    // The copy in a folder (program folder or data folder).
    static Settings in(const QString &folder) { return Settings(settingsPath(folder)); }

    const QString &path() const { return m_ini.path(); }
    // The folder that holds this copy, ending in "/".
    const QString &folder() const { return m_folder; }
    // For the few writers (network counters, evaluation locks, career columns, settings program).
    IniFile &ini() { return m_ini; }
    const IniFile &ini() const { return m_ini; }

    // Section Network. Mode: client mode (default false). Dir: the data folder
    // as stored (default: the folder of this copy, which for the program
    // folder's copy is the program folder).
    bool mode() const;
    QString dir() const;
    // Counters and locks (readers only; writers go through the network helper).
    int user() const;                               // User, default 0
    int homeroomCounter(int grade) const;           // 1Grade..3Grade, default 0
    bool subjectLock(int grade, int subject) const; // 1Koku..3Gika, default false

    // Section Basic.
    // ClassFirst/ClassSecond/ClassThird of grade 1..3, clamped to 0..9. The
    // name-list screen passes defaultValue 0; everyone else uses 3.
    int classCount(int grade, int defaultValue = 3) const;
    // Woman: first shown number of girls; outside 26..74 reads 31.
    int woman() const;
    // First/Second/Third: the grade can be chosen at login (any value but 0; default 1).
    bool gradeSelectable(int grade) const;
    // classno: class labels with digits (default true).
    bool classno() const;
    // Print offsets of this PC in 1/360 inch (default 0).
    int printgx() const;
    int printgy() const;
    // DTest: item first shown by the score entry (default 1; read as stored).
    int dtest() const;
    // DSort: 0 attendance number, 1 mixed number (default 0; read as stored).
    int dsort() const;

    // Section End. Time: idle limit in seconds; <= 0 reads 600 (default 600).
    int time() const;

    // Section Insatu. DP: default printer index; negative reads 0 (default 0).
    int dp() const;
    // Gyoukan: row pitch of the score sheet in 1/10 mm (default 50).
    int gyoukan() const;

    // Section Testname: name of test n (1..15), default "テスト１".."テスト９", "テスト10".."テスト15".
    QString testName(int n) const;

    // Section Kyoukaname: name of column c (1, 2) of subject s (1..9), default
    // the column names ("国語", "国語2", ..., "体育", "保健", "技術", "家庭").
    QString columnName(int subject, int column) const;

    // How an unnamed elective group reads: "選択5" (most screens) or "選択５"
    // (the name-list screen: full-width digits for 1..9, "選択10".."選択12").
    enum class Digits
    {
        SingleByte,
        FullWidth
    };
    // Section Kyoukaname, key S<g><s><nn>: name of elective group nn (1..12) of
    // subject s in grade g. An empty stored name reads empty.
    QString electiveName(int grade, int subject, int group, Digits digits = Digits::SingleByte) const;
    // Section Sentakusyurui, key S<g><s><nn>: category 1..6, 0 = not offered (default 0).
    int electiveCategory(int grade, int subject, int group) const;

    // Section Hyoutei: name of evaluation period n (1..4), default "評価１".."評価４".
    QString hyoName(int n) const;
    // Section Hyoutei: caption of mark A (which 0) or mark B (which 1) of grade
    // 1..3 (Aname/Bname, Aname2/Bname2, Aname3/Bname3), default "10段階" / "５段階".
    QString markName(int grade, int which) const;
    // Section Hyoutei: the evaluation lock of period n (1..4) of grade g
    // (<g>-<n>-ALock) and of elective group k (1..12) (<g>-S<k>-BLock); read
    // as booleans with default false ("1" or any other integer locks, "0" or
    // text does not).
    bool periodLocked(int grade, int period) const;
    bool electiveLocked(int grade, int group) const;
    // Section Hyoutei: the ten-step ratios A10..A01, index 0 = A10 (grade 10)
    // .. 9 = A01; defaults 3, 4, 9, 15, 19, 19, 15, 9, 4, 3.
    std::array<int, 10> tenStepRatios() const;

private:
    IniFile m_ini;
    QString m_folder;
};

// Key names of section Network (for the readers above and the network helper).
QString lockKey(int grade, int subject); // "1Koku".."3Gika"
QString homeroomCounterKey(int grade);   // "1Grade".."3Grade"
QString classCountKey(int grade);        // "ClassFirst".."ClassThird"
// Key names of section Hyoutei.
QString periodLockKey(int grade, int period);  // "1-1-ALock".."3-4-ALock"
QString electiveLockKey(int grade, int group); // "1-S1-BLock".."3-S12-BLock"

// The built-in passwords and the access word, section Security of the program
// folder's Tavrino.ini (never the data folder's copy). Passwords are CP932
// bytes as the teacher record stores them.
struct Security
{
    QString accessWord;       // AccessWord, default "zentrova"
    QByteArray newPassword;   // NewPassword, default "Zud": every new teacher record
    QByteArray adminPassword; // AdminPassword, default "3859": the administrator at file creation
    QByteArray
        resetPassword; // ResetPassword, default AdminPassword's value: the administrator after a reset of all records

    static Security read(const QString &programFolder);
};

} // namespace tvr
