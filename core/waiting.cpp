/*
 * Shows a frameless splash box and does the start-up file work in its constructor. It settles the
 * folders, finishes saves that a stopped run left half done, and in client mode runs the client
 * start, keeping the outcome in m_outcome. Startup checks failed() on the result before it shows
 * the window.
 */
#include "core/waiting.h"

#include "core/lib/filecheck.h"
#include "core/screennames.h"
#include "platform/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/guard.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace tvr {

Twaitingw::Twaitingw(const QString &programFolder, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_dialogs(dialogs)
{
    setObjectName(screen::Twaitingw.name());

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(6);
    const auto addLabel = [&](const QString &text, int pointSize, bool bold) {
        layout->addWidget(titleLabel(text, pointSize, bold, frame));
    };
    addLabel(QStringLiteral("TavrinoV3"), 26, true);
    addLabel(QStringLiteral("for Windows"), 12, false);
    layout->addSpacing(12);
    addLabel(QStringLiteral("アプリケーションを起動しています"), 11, false);
    addLabel(QStringLiteral("しばらくお待ち下さい"), 11, false);
    adjustSize();
    centreOnScreen(this);

    m_folders = settleFolders(programFolder);
    // A save of several files that a stopped run left half done is finished
    // before any of its files is read or copied from the data folder.
    const QString dataFolder
        = !m_folders.clientMode || usableDataFolder(m_folders) ? m_folders.data : m_folders.program;
    runGuarded(m_dialogs, [&] {
        const LeftBatches left = finishLeftSaves(m_folders.program, dataFolder);
        // Saves that could not be finished are reported as an error message, and construction goes
        // on.
        if (!left.clean())
            throw Error(left.message());
    });
    if (m_folders.clientMode)
        filecheckc();
}

void Twaitingw::filecheckc()
{
    m_outcome = startClient(m_folders);
    // Any outcome other than Ready shows its message here; the caller only reads the result.
    if (m_outcome != ClientStart::Ready)
        m_dialogs.message(clientStartMessage(m_outcome));
}

} // namespace tvr
