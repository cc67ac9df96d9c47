/*
 * Tests reading and writing the elective settings: group names per grade, subject and group, their
 * categories, and viewpoint names per subject. readElectives fills defaults for every key the ini
 * lacks. writeElectives, run by save inside one ini batch, writes the names and viewpoints. It
 * writes a category only when the category is a single digit from 0 to 6. Texts are checked before
 * the batch writes, so a refused value leaves no file behind.
 */
#include "platform/error.h"
#include "platform/inifile.h"
#include "settings/lib/electives.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// As the settings program saves: the file is replaced once.
void save(IniFile &ini, const ElectiveValues &v)
{
    // begin and commit wrap the writes, so a throw from writeElectives leaves no file behind.
    ini.begin();
    writeElectives(ini, v);
    ini.commit();
}

const QString Kyoukaname = QStringLiteral("Kyoukaname");
const QString Sentakusyurui = QStringLiteral("Sentakusyurui");

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

TEST(Electives, WithoutASettingsFileTheGridsShowTheirDefaults)
{
    TempFolder folder;
    const ElectiveValues v = readElectives(IniFile(folder.file(QStringLiteral("Tavrino.ini"))));
    struct Name
    {
        int grade, subject, group;
        const char *name;
    };
    for (const Name &c : {Name{1, 1, 1, "選択1"}, Name{2, 5, 9, "選択9"}, Name{3, 9, 12, "選択12"}}) {
        // The arrays are zero-based, so grade 2, subject 5, group 9 is names[1][4][8].
        EXPECT_EQ(v.names[c.grade - 1][c.subject - 1][c.group - 1], u(c.name)) << c.grade << c.subject << c.group;
        EXPECT_EQ(v.categories[c.grade - 1][c.subject - 1][c.group - 1], QStringLiteral("0"));
    }
    struct Viewpoint
    {
        int subject, n;
        const char *name;
    };
    // Some subjects have fewer viewpoints; subject 2 and subject 9 have no default text for
    // viewpoint 5.
    for (const Viewpoint &c :
         {Viewpoint{1, 1, "国語への関心・意欲・態度"}, Viewpoint{1, 5, "言語についての知識・理解・技能"},
          Viewpoint{2, 5, ""}, Viewpoint{5, 1, "コミュニケーションへの関心・意欲・態度"},
          Viewpoint{8, 2, "運動や健康・安全についての思考・判断"}, Viewpoint{9, 4, "生活や技術についての知識・理解"},
          Viewpoint{9, 5, ""}})
        EXPECT_EQ(v.viewpoints[c.subject - 1][c.n - 1], u(c.name)) << c.subject << c.n;
}

TEST(Electives, NamesGoUnderTheirKeysAndOnlyCategoriesZeroToSixAreSaved)
{
    TempFolder folder;
    IniFile ini(folder.file(QStringLiteral("Tavrino.ini")));
    ElectiveValues v = readElectives(ini);
    v.names[2][8][11] = u("情報基礎");
    v.names[0][0][0] = QString();
    v.viewpoints[4][4] = u("英語で伝え合う力");
    save(ini, v);
    // names[2][8][11] is grade 3, subject 9, group 12, stored as S3912 in Kyoukaname; S1101 is
    // grade 1, subject 1, group 1.
    EXPECT_EQ(ini.readString(Kyoukaname, QStringLiteral("S3912"), QString()), u("情報基礎"));
    bool found = false;
    // readBytes reports whether the key exists, which tells a name saved empty from a key that is
    // absent.
    EXPECT_TRUE(ini.readBytes(Kyoukaname, QStringLiteral("S1101"), &found).isEmpty());
    EXPECT_TRUE(found) << "a cleared name is saved empty";
    // viewpoints[4][4] is subject 5, viewpoint 5, stored as eigo5 in Kanten.
    EXPECT_EQ(ini.readString(QStringLiteral("Kanten"), QStringLiteral("eigo5"), QString()), u("英語で伝え合う力"));
    EXPECT_TRUE(readElectives(ini).names[0][0][0].isEmpty());

    // Every category was "4" in the file; what is typed over it.
    struct Case
    {
        const char *typed;
        const char *stored;
    };
    // A full-width digit, a leading space, an empty text, 7 and 12 are all outside the single
    // digits 0 to 6.
    const Case cases[] = {{"0", "0"}, {"6", "6"}, {"7", "4"}, {"３", "4"}, {" 3", "4"}, {"", "4"}, {"12", "4"}};
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Case i is category i of grade 2, subject 2, under keys S2201 to S2207; each key is set
        // to 4 first, so a refused category shows as an untouched 4.
        ini.writeString(Sentakusyurui, QStringLiteral("S2%1").arg(200 + i + 1), QStringLiteral("4"));
        v.categories[1][1][i] = u(cases[i].typed);
    }
    save(ini, v);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(ini.readString(Sentakusyurui, QStringLiteral("S2%1").arg(200 + i + 1), QString()), u(cases[i].stored))
            << cases[i].typed;
    // Group 3 was typed as 7; after the save the reload gives the 4 that stayed in the file, not
    // the typed value.
    EXPECT_EQ(readElectives(ini).categories[1][1][2], QStringLiteral("4")) << "the next load shows the file's value";
}

TEST(Electives, NamesThatCannotBeStoredAreRefusedBeforeAnyWrite)
{
    TempFolder folder;
    IniFile ini(folder.file(QStringLiteral("Tavrino.ini")));
    const ElectiveValues good = readElectives(ini);
    // Each case starts from the defaults, expects the exact error text and checks that the ini was
    // never created, which shows the check runs before any write.
    const auto refused = [&](const std::function<void(ElectiveValues &)> &change, const char *message) {
        ElectiveValues v = good;
        change(v);
        try {
            save(ini, v);
            ADD_FAILURE() << message << ": not refused";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), u(message));
        }
        EXPECT_FALSE(folder.exists(QStringLiteral("Tavrino.ini")));
    };
    refused([](ElectiveValues &v) { v.names[2][8][11] = u("情報技術基礎"); },
            "３年技術家庭の選12名が長すぎます（全角4文字以内）");
    // Nine half-width letters are refused while eight fit below, so eight half-width letters fit
    // the limit of four full-width characters.
    refused([](ElectiveValues &v) { v.names[0][0][0] = QStringLiteral("ABCDEFGHI"); },
            "１年国語の選1名が長すぎます（全角4文字以内）");
    refused([](ElectiveValues &v) { v.names[1][4][2] = u("書写\r\n"); }, "２年英語の選3名に改行は使用できません");
    refused([](ElectiveValues &v) { v.viewpoints[0][1] = u("話す\n聞く"); }, "国語の観点2に改行は使用できません");
    refused([](ElectiveValues &v) { v.viewpoints[3][0] = u("観察😀"); },
            "理科の観点1に使用できない文字が含まれています");

    ElectiveValues fits = good;
    fits.names[0][0][0] = u("情報基礎");
    fits.names[0][0][1] = QStringLiteral("ABCDEFGH");
    // This long viewpoint is not refused for its length.
    fits.viewpoints[0][0] = u("国語への関心・意欲・態度と言語についての知識・理解・技能");
    EXPECT_NO_THROW(save(ini, fits));
}
