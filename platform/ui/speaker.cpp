#include "platform/ui/speaker.h"

#include "platform/error.h"

#include <QLocale>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTextToSpeech>

#include <algorithm>
#include <deque>

namespace tvr {

QString noSpeechEngineMessage() { return QStringLiteral("音声合成エンジンがないため読み上げできません"); }

void Speaker::fail(const QString &message) const
{
    if (m_failure)
        m_failure(message);
}

namespace {

// Texts wait their turn: a new text never cuts the one being read.
class QueuedSpeaker : public Speaker
{
public:
    void speak(const QString &text) override
    {
        m_queue.push_back(text);
        if (!busy())
            next();
    }
    bool speaking() const override { return busy() || !m_queue.empty(); }

protected:
    // Starts reading one text; done() follows when it is over.
    virtual void start(const QString &text) = 0;
    virtual bool busy() const = 0;

    // The text being read is over; an empty failure means it went well. A
    // failure drops the waiting texts.
    void done(const QString &failure)
    {
        if (!failure.isEmpty()) {
            m_queue.clear();
            fail(failure);
            return;
        }
        next();
    }

    QObject m_context; // receiver of the engine's signals

private:
    void next()
    {
        if (m_queue.empty())
            return;
        const QString text = m_queue.front();
        m_queue.pop_front();
        start(text);
    }

    std::deque<QString> m_queue;
};

class QtSpeaker : public QueuedSpeaker
{
public:
    explicit QtSpeaker(std::unique_ptr<QTextToSpeech> tts, const QString &engine)
        : m_tts(std::move(tts)), m_engine(engine)
    {
        for (const QLocale &locale : m_tts->availableLocales()) {
            if (locale.language() == QLocale::Japanese) {
                m_tts->setLocale(locale);
                break;
            }
        }
        QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, &m_context, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Ready && m_reading) {
                m_reading = false;
                done(QString());
            }
        });
        QObject::connect(m_tts.get(), &QTextToSpeech::errorOccurred, &m_context,
                         [this](QTextToSpeech::ErrorReason, const QString &message) {
                             m_reading = false;
                             done(message.isEmpty() ? noSpeechEngineMessage() : message);
                         });
    }

    ~QtSpeaker() override { QObject::disconnect(m_tts.get(), nullptr, &m_context, nullptr); }

    void speak(const QString &text) override
    {
        if (m_tts->state() == QTextToSpeech::Error)
            throw Error(m_tts->errorString().isEmpty() ? noSpeechEngineMessage() : m_tts->errorString());
        QueuedSpeaker::speak(text);
    }
    QString engine() const override { return QStringLiteral("qt:") + m_engine; }

private:
    void start(const QString &text) override
    {
        // An engine may not change state for a blank text: nothing to wait for.
        if (text.trimmed().isEmpty()) {
            done(QString());
            return;
        }
        m_reading = true;
        m_tts->say(text);
    }
    bool busy() const override { return m_reading; }

    std::unique_ptr<QTextToSpeech> m_tts;
    QString m_engine;
    bool m_reading = false; // said, and not back to Ready yet
};

// espeak-ng, one process a text. The text goes through standard input as
// UTF-8, so nothing in it can be taken for an option.
class EspeakSpeaker : public QueuedSpeaker
{
public:
    EspeakSpeaker(const QString &program, const QString &waveFile) : m_program(program), m_waveFile(waveFile) {}
    ~EspeakSpeaker() override
    {
        if (m_process) {
            m_process->disconnect();
            m_process->kill();
            m_process->waitForFinished(1000);
        }
    }

    QString engine() const override { return QStringLiteral("espeak-ng"); }

private:
    bool busy() const override { return bool(m_process); }

    void start(const QString &text) override
    {
        QStringList args{QStringLiteral("-v"), QStringLiteral("ja"), QStringLiteral("-b"), QStringLiteral("1")};
        if (!m_waveFile.isEmpty())
            args << QStringLiteral("-w") << m_waveFile;
        m_process = std::make_unique<QProcess>();
        QProcess *process = m_process.get(); // stays valid if it fails inside start()
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, &m_context, [this](int code, QProcess::ExitStatus status) {
            const bool ok = status == QProcess::NormalExit && code == 0;
            finished(ok ? QString()
                        : QStringLiteral("音声の読み上げに失敗しました（espeak-ng 終了コード %1）").arg(code));
        });
        QObject::connect(process, &QProcess::errorOccurred, &m_context, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finished(QStringLiteral("音声合成エンジン %1 を起動できません").arg(m_program));
        });
        process->start(m_program, args);
        process->write(text.toUtf8());
        process->closeWriteChannel();
    }

    void finished(const QString &failure)
    {
        // The process object may be inside its own signal: let it go later.
        if (m_process)
            m_process.release()->deleteLater();
        done(failure);
    }

    QString m_program;
    QString m_waveFile;
    std::unique_ptr<QProcess> m_process;
};

class SilentSpeaker : public Speaker
{
public:
    void speak(const QString &) override { throw Error(noSpeechEngineMessage()); }
    QString engine() const override { return QStringLiteral("none"); }
    bool speaking() const override { return false; }
};

} // namespace

std::unique_ptr<Speaker> makeEspeakSpeaker(const QString &program, const QString &waveFile)
{
    return std::make_unique<EspeakSpeaker>(program, waveFile);
}

std::unique_ptr<Speaker> makeSilentSpeaker() { return std::make_unique<SilentSpeaker>(); }

std::unique_ptr<Speaker> makeSpeaker()
{
    // An engine without a Japanese voice would read the kana as noise, so it
    // only wins over espeak-ng when it has one (or espeak-ng is missing).
    std::unique_ptr<QTextToSpeech> fallback;
    QString fallbackEngine;
    for (const QString &engine : QTextToSpeech::availableEngines()) {
        auto tts = std::make_unique<QTextToSpeech>(engine);
        if (tts->state() == QTextToSpeech::Error)
            continue;
        const auto locales = tts->availableLocales();
        if (std::any_of(locales.begin(), locales.end(),
                        [](const QLocale &l) { return l.language() == QLocale::Japanese; }))
            return std::make_unique<QtSpeaker>(std::move(tts), engine);
        if (!fallback) {
            fallback = std::move(tts);
            fallbackEngine = engine;
        }
    }
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (!espeak.isEmpty())
        return makeEspeakSpeaker(espeak);
    if (fallback)
        return std::make_unique<QtSpeaker>(std::move(fallback), fallbackEngine);
    return makeSilentSpeaker();
}

void RecordingSpeaker::speak(const QString &text)
{
    if (failing)
        throw Error(noSpeechEngineMessage());
    spoken << text;
}

} // namespace tvr
