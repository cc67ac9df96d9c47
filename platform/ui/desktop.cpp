/*
 * Thin wrappers that pass QProcess::startDetached and QDesktopServices::openUrl results straight
 * back.
 */
#include "platform/ui/desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace tvr {

bool startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool openAddress(const QUrl &address) { return QDesktopServices::openUrl(address); }

} // namespace tvr
