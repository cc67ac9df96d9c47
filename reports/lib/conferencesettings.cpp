/*
 * Reads and writes one grade's conference-sheet settings as INI keys. readConferenceSettings
 * starts from ConferenceSettings' defaults and overwrites each field from its key: list items are
 * range-checked, "t"/"f" flags go through readFlag, and the sum switches use the INI booleans.
 * writeConferenceSettings writes the same keys plus Bikou/Bikou between begin() and commit(), so
 * the file is replaced once.
 */
#include "reports/lib/conferencesettings.h"

#include "platform/inifile.h"
#include "platform/recordfile.h"

namespace tvr {
namespace {

QString key(const char *name) { return QString::fromLatin1(name); }
// Builds numbered key names, e.g. ("NamNo", 3) gives "NamNo3".
QString numbered(const char *stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

// A missing or non-numeric key reads 0, the "なし" item. Any value below 0 or at or above items
// becomes NoItem, so with 6 figure items a 5 is kept and a 6 gives -1. A saved NoItem (-1) reads
// back as NoItem.
int readItem(const IniFile &ini, const QString &section, const QString &name, int items)
{
    const int value = ini.readInteger(section, name, 0);
    return value >= 0 && value < items ? value : NoItem;
}

// A missing key counts as set. A present key is set only when its bytes are exactly "t", so "f",
// "T" or an empty value all read as unset.
bool readFlag(const IniFile &ini, const QString &section, const QString &name)
{
    bool found = false;
    const QByteArray value = ini.readBytes(section, name, &found);
    return !found || value == "t";
}

void writeFlag(IniFile &ini, const QString &section, const QString &name, bool set)
{
    // Flags are written as "t"/"f" text rather than through writeBool, so that readFlag reads them
    // back.
    ini.writeString(section, name, set ? QStringLiteral("t") : QStringLiteral("f"));
}

// The order matches the indexes 0..3 of ConferenceSettings::attendance on both read and write.
const char *const attendanceKeys[AttendanceItems] = {"First", "Second", "Third", "All"};

} // namespace

QString conferenceSettingsPath(const QString &programFolder, int grade)
{
    // For example, grade 2 gives data/khyo2.ini joined onto the program folder.
    return joinPath(programFolder, QStringLiteral("data/khyo%1.ini").arg(grade));
}

ConferenceSettings readConferenceSettings(const QString &path)
{
    const IniFile ini(path);
    // Each field keeps its default unless its key supplies a value, which is why a missing file
    // yields the defaults.
    ConferenceSettings s;
    s.title = ini.readString(key("Title"), key("name"), s.title);
    for (int i = 1; i <= FigurePositions; ++i)
        s.figures[size_t(i - 1)] = readItem(ini, key("Inji"), numbered("testpn", i), FigureItems);
    for (int i = 1; i <= ConferenceTestRows; ++i)
        s.tests[size_t(i - 1)] = readItem(ini, key("Test"), numbered("NamNo", i), TestItems);
    for (int i = 1; i <= ConferenceMarkRows; ++i)
        s.marks[size_t(i - 1)] = readItem(ini, key("Hyoutei"), numbered("NamNo", i), MarkItems);
    s.printEvaluations = readFlag(ini, key("Hyoutei"), key("Inji"));
    s.careerWish = readFlag(ini, key("Sinro"), key("Inji"));
    // remarks comes only from Toukei/Inji. The Bikou/Bikou key that the writer also sets is not
    // consulted here.
    s.remarks = readFlag(ini, key("Toukei"), key("Inji"));
    for (int i = 0; i < AttendanceItems; ++i)
        s.attendance[size_t(i)] = readFlag(ini, key("Toukei"), key(attendanceKeys[i]));
    s.averages = readFlag(ini, key("Test"), key("Syori"));
    // readBool falls back to true for a missing key or for text that is no integer.
    s.sum9 = ini.readBool(key("Hyoutei"), key("9kei"), true);
    s.sum5 = ini.readBool(key("Hyoutei"), key("5kei"), true);
    s.sum4 = ini.readBool(key("Hyoutei"), key("4kei"), true);
    s.weighted = ini.readBool(key("Hyoutei"), key("Nkei"), true);
    s.fromAllSubjects = ini.readBool(key("Test"), key("heikei"), true);
    return s;
}

void writeConferenceSettings(const QString &path, const ConferenceSettings &s)
{
    IniFile ini(path);
    // Every write between begin() and commit() goes into a single replacement of the file.
    ini.begin(); // the file is replaced once, with every key
    ini.writeString(key("Title"), key("name"), s.title);
    for (int i = 1; i <= FigurePositions; ++i)
        ini.writeInteger(key("Inji"), numbered("testpn", i), s.figures[size_t(i - 1)]);
    for (int i = 1; i <= ConferenceTestRows; ++i)
        ini.writeInteger(key("Test"), numbered("NamNo", i), s.tests[size_t(i - 1)]);
    for (int i = 1; i <= ConferenceMarkRows; ++i)
        ini.writeInteger(key("Hyoutei"), numbered("NamNo", i), s.marks[size_t(i - 1)]);
    writeFlag(ini, key("Hyoutei"), key("Inji"), s.printEvaluations);
    writeFlag(ini, key("Sinro"), key("Inji"), s.careerWish);
    writeFlag(ini, key("Toukei"), key("Inji"), s.remarks);
    for (int i = 0; i < AttendanceItems; ++i)
        writeFlag(ini, key("Toukei"), key(attendanceKeys[i]), s.attendance[size_t(i)]);
    writeFlag(ini, key("Test"), key("Syori"), s.averages);
    // Bikou/Bikou repeats remarks. The reader ignores this key.
    ini.writeBool(key("Bikou"), key("Bikou"), s.remarks);
    ini.writeBool(key("Hyoutei"), key("9kei"), s.sum9);
    ini.writeBool(key("Hyoutei"), key("5kei"), s.sum5);
    ini.writeBool(key("Hyoutei"), key("4kei"), s.sum4);
    ini.writeBool(key("Hyoutei"), key("Nkei"), s.weighted);
    ini.writeBool(key("Test"), key("heikei"), s.fromAllSubjects);
    ini.commit();
}

} // namespace tvr
