#include "gradeyear/screens.h"

#include "core/appcontext.h"
#include "gradeyear/gsyori.h"
#include "gradeyear/psettei.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerGradeyearScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("Tgsyoriw"), [&context] { return new Tgsyoriw(context); });
    windows.addEntry<Tgsyoriw>(QStringLiteral("Tgsyoriw"), QStringLiteral("windowstart"), &Tgsyoriw::windowstart);
    windows.add(QStringLiteral("Tpsetteiw"), [&context] { return new Tpsetteiw(context); });
}

} // namespace tvr
