#include "core/register_accounts.h"

#include "core/Kanri.h"
#include "core/appcontext.h"
#include "core/sensei.h"
#include "core/tmenu.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerAccountScreens(WindowRegistry &windows, AppContext &context)
{
    const QString windowstart = QStringLiteral("windowstart");
    windows.add(QStringLiteral("Tsenseit"), [&context] { return new Tsenseit(context); });
    windows.addEntry<Tsenseit>(QStringLiteral("Tsenseit"), windowstart, &Tsenseit::windowstart);
    windows.add(QStringLiteral("Ttmenuw"), [&context] { return new Ttmenuw(context); });
    windows.addEntry<Ttmenuw>(QStringLiteral("Ttmenuw"), windowstart, &Ttmenuw::windowstart);
    windows.add(QStringLiteral("Tkanriw"), [&context] { return new Tkanriw(context); });
    windows.addEntry<Tkanriw>(QStringLiteral("Tkanriw"), windowstart, &Tkanriw::windowstart);
}

} // namespace tvr
