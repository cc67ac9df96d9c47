/*
 * Adds the two attendance screens to the window registry, each built on demand.
 */
#include "attendance/screens.h"

#include "attendance/syukketu.h"
#include "attendance/tsyusseki.h"
#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerAttendanceScreens(WindowRegistry &windows, AppContext &context)
{
    // The entry screen is Kept; the lambdas capture context by reference, so it must outlive the
    // registry.
    windows.add(
        screen::Ttsyussekiw, [&context] { return new Ttsyussekiw(context); }, WindowRegistry::Lifetime::Kept);
    windows.add(screen::Tsyukketuw, [&context] { return new Tsyukketuw(context); });
}

} // namespace tvr
