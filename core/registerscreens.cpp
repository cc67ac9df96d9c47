/*
 * Registers the login-history screen with its factory and the Kept lifetime, and adds no entry
 * operation for it.
 */
#include "core/registerscreens.h"

#include "core/appcontext.h"
#include "core/logcheck.h"
#include "core/screennames.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerCoreScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(
        screen::Tlogcheckw, [&context] { return new Tlogcheckw(context); }, WindowRegistry::Lifetime::Kept);
}

} // namespace tvr
