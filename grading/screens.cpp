#include "grading/screens.h"

#include "core/appcontext.h"
#include "grading/hyotei.h"
#include "grading/kanrich.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerGradingScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("THyoteiw"), [&context] { return new THyoteiw(context); });
    windows.addEntry<THyoteiw>(QStringLiteral("THyoteiw"), QStringLiteral("hyoteistart"), &THyoteiw::hyoteistart);
    windows.add(QStringLiteral("Tkanrichw"), [&context] { return new Tkanrichw(context); });
    windows.addEntry<Tkanrichw>(QStringLiteral("Tkanrichw"), QStringLiteral("windowstart"), &Tkanrichw::windowstart);
}

} // namespace tvr
