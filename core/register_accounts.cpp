/*
 * Registers the teacher-account editor and the homeroom and bulk-entry menus. Each gets a factory
 * that builds it with the shared context, and its windowstart entry operation, so main-menu
 * buttons naming them can open them.
 */
#include "core/register_accounts.h"

#include "core/Kanri.h"
#include "core/appcontext.h"
#include "core/screennames.h"
#include "core/sensei.h"
#include "core/tmenu.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerAccountScreens(WindowRegistry &windows, AppContext &context)
{
    // The factories capture context by reference, so the context must outlive every use of these
    // factories.
    windows.add(screen::Tsenseit, [&context] { return new Tsenseit(context); });
    windows.addEntry<Tsenseit>(screen::Tsenseit, entry::windowstart, &Tsenseit::windowstart);
    windows.add(screen::Ttmenuw, [&context] { return new Ttmenuw(context); });
    windows.addEntry<Ttmenuw>(screen::Ttmenuw, entry::windowstart, &Ttmenuw::windowstart);
    windows.add(screen::Tkanriw, [&context] { return new Tkanriw(context); });
    windows.addEntry<Tkanriw>(screen::Tkanriw, entry::windowstart, &Tkanriw::windowstart);
}

} // namespace tvr
