#pragma once

#include "core/lib/clientstart.h"

#include <QWidget>

namespace tvr {

class Dialogs;

// The wait window of the start: borderless, centred, only its texts. Its
// creation settles the program and data folders and, in client mode, runs
// the client-mode start (filecheckc); when that fails it shows the message
// and the program ends (failed() is true).
class Twaitingw : public QWidget
{
    Q_OBJECT
public:
    Twaitingw(const QString &programFolder, Dialogs &dialogs, QWidget *parent = nullptr);

    const Folders &folders() const { return m_folders; }
    ClientStart outcome() const { return m_outcome; }
    bool failed() const { return m_outcome != ClientStart::Ready; }

private:
    void filecheckc();

    Dialogs &m_dialogs;
    Folders m_folders;
    ClientStart m_outcome = ClientStart::Ready;
};

} // namespace tvr
