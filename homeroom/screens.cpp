#include "homeroom/screens.h"

#include "core/appcontext.h"
#include "homeroom/tvsinput3.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerHomeroomScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("Ttvsinput3w"), [&context] { return new Ttvsinput3w(context); });
    windows.addEntry<Ttvsinput3w>(QStringLiteral("Ttvsinput3w"), QStringLiteral("Start"), &Ttvsinput3w::Start);
}

} // namespace tvr
