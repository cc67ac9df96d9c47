#include "attendance/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerAttendanceScreens(WindowRegistry &windows, AppContext &context)
{
    (void)windows;
    (void)context;
}

} // namespace tvr
