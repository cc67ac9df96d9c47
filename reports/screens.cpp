#include "reports/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerReportsScreens(WindowRegistry &windows, AppContext &context)
{
    (void)windows;
    (void)context;
}

} // namespace tvr
