#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tvr {

// Reads texts aloud. speak() returns at once; texts given while one is being
// read are read after it, in order. A failure known at once (no engine, the
// engine in error) throws tvr::Error for the handler guard to show; a failure
// the engine reports later goes to the failure handler (the read-aloud
// window shows it in the error box).
class Speaker
{
public:
    virtual ~Speaker() = default;

    virtual void speak(const QString &text) = 0;
    // Which engine speaks: "qt:<engine>", "espeak-ng" or "none".
    virtual QString engine() const = 0;
    // True while a text is being read or waits to be.
    virtual bool speaking() const = 0;

    void setFailureHandler(std::function<void(const QString &message)> handler) { m_failure = std::move(handler); }

protected:
    void fail(const QString &message) const;

private:
    std::function<void(const QString &)> m_failure;
};

// The speaker of this PC: Qt TextToSpeech when an engine with a Japanese
// voice loads, else espeak-ng with its Japanese voice, else any Qt engine
// that loads, else one that reports the failure.
std::unique_ptr<Speaker> makeSpeaker();

// espeak-ng -v ja, one process a text, the text on its standard input (no
// shell, no argument parsing of the text). With a wave file the speech is
// written there (-w) instead of played.
std::unique_ptr<Speaker> makeEspeakSpeaker(const QString &program = QStringLiteral("espeak-ng"),
                                           const QString &waveFile = QString());

// No engine: speak() throws tvr::Error with the message below.
std::unique_ptr<Speaker> makeSilentSpeaker();
QString noSpeechEngineMessage();

// For tests: keeps every text; fails (throws) while failing is set.
class RecordingSpeaker : public Speaker
{
public:
    void speak(const QString &text) override;
    QString engine() const override { return QStringLiteral("recording"); }
    bool speaking() const override { return false; }

    QStringList spoken;
    bool failing = false;
};

} // namespace tvr
