/*
 * Checks three speakers: a recording one that keeps each spoken text and can be set to fail, a
 * silent one with no engine, and an espeak one that runs a program. When the recorder is set to
 * fail, or the silent speaker speaks, runGuarded returns false and puts noSpeechEngineMessage in
 * the error box. An engine program that cannot be started reports later, through the failure
 * handler. The espeak test runs only where espeak-ng is installed.
 */
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/speaker.h"
#include "tests/support/tempfolder.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;

namespace {
// Decodes a UTF-8 literal, so the kana texts compare as equal QStrings wherever they appear.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(Speaker, RecorderKeepsTheTextsAndCanFail)
{
    RecordingSpeaker s;
    s.speak(u("いち きゅうじゅうはち"));
    s.speak(u("に ごじゅう"));
    EXPECT_EQ(s.spoken, (QStringList{u("いち きゅうじゅうはち"), u("に ごじゅう")}));

    ScriptedDialogs dialogs;
    // Failing is switched on only after the two good calls, so spoken holds exactly those two
    // texts.
    s.failing = true;
    EXPECT_FALSE(runGuarded(dialogs, [&] { s.speak(u("さん")); }));
    EXPECT_EQ(dialogs.errors(), QStringList{noSpeechEngineMessage()});
}

TEST(Speaker, NoEngineReportsTheFailureInTheErrorBox)
{
    ScriptedDialogs dialogs;
    const auto none = makeSilentSpeaker();
    EXPECT_EQ(none->engine(), u("none"));
    EXPECT_FALSE(runGuarded(dialogs, [&] { none->speak(u("いち")); }));
    EXPECT_EQ(dialogs.errors(), QStringList{noSpeechEngineMessage()});

    // An engine program that is missing: speak returns at once and the
    // failure arrives through the handler, not as a hang.
    test::TempFolder folder;
    // The path lies in a fresh temporary folder and nothing creates that file, so the program can
    // never start.
    const auto missing = makeEspeakSpeaker(folder.file(QStringLiteral("no-such-espeak")));
    missing->setFailureHandler([&](const QString &message) { dialogs.error(message); });
    missing->speak(u("に"));
    missing->speak(u("さん"));
    // Each of the two speak calls reports its own failure; qWaitFor runs the event loop for up to
    // 5 s until both have arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.errors().size() == 2; }, 5000));
    EXPECT_TRUE(dialogs.errors().last().contains(u("起動できません")));
    EXPECT_FALSE(missing->speaking()); // the queue is dropped
}

TEST(Speaker, EspeakWritesSpeechToAWaveFile)
{
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    test::TempFolder folder;
    const QString wave = folder.file(QStringLiteral("speech.wav"));
    const auto s = makeEspeakSpeaker(espeak, wave);
    QString failure;
    s->setFailureHandler([&](const QString &message) { failure = message; });
    s->speak(u("こくご はちじゅうご"));
    EXPECT_TRUE(s->speaking()); // returned before the speech is done
    // Speech runs outside the call, so the event loop must run for up to 20 s before speaking
    // turns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s->speaking(); }, 20000));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    QFile f(wave);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(12);
    // A WAV file starts with "RIFF", then a 4-byte size, then "WAVE", so bytes 8 to 11 are
    // compared.
    EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE");
    // More than 1000 bytes shows that speech was written, not only a header.
    EXPECT_GT(f.size(), 1000);
}
