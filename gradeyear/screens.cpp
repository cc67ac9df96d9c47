#include "gradeyear/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerGradeyearScreens(WindowRegistry &windows, AppContext &context)
{
    (void)windows;
    (void)context;
}

} // namespace tvr
