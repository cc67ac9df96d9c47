#include "attendance/screens.h"

#include "attendance/syukketu.h"
#include "attendance/tsyusseki.h"
#include "core/appcontext.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerAttendanceScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(
        QStringLiteral("Ttsyussekiw"), [&context] { return new Ttsyussekiw(context); }, WindowRegistry::Lifetime::Kept);
    windows.add(QStringLiteral("Tsyukketuw"), [&context] { return new Tsyukketuw(context); });
}

} // namespace tvr
