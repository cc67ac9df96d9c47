#include "reports/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"
#include "reports/gichiran.h"
#include "reports/gkohyou.h"
#include "reports/gkimatu.h"

namespace tvr {

void registerReportsScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("Tgichiranw"), [&context] { return new Tgichiranw(context); });
    windows.addEntry<Tgichiranw>(QStringLiteral("Tgichiranw"), QStringLiteral("windowstart"), &Tgichiranw::windowstart);
    windows.add(QStringLiteral("Tgkohyouw"), [&context] { return new Tgkohyouw(context); });
    windows.addEntry<Tgkohyouw>(QStringLiteral("Tgkohyouw"), QStringLiteral("windowstart"), &Tgkohyouw::windowstart);
    windows.add(QStringLiteral("Tgkimatuw"), [&context] { return new Tgkimatuw(context); });
    windows.addEntry<Tgkimatuw>(QStringLiteral("Tgkimatuw"), QStringLiteral("windowstart"), &Tgkimatuw::windowstart);
}

} // namespace tvr
