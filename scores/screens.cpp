#include "scores/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"
#include "scores/heijyo.h"
#include "scores/input.h"
#include "scores/tvspeechs.h"

namespace tvr {

void registerScoresScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("Tinputwindow"), [&context] { return new Tinputwindow(context); });
    windows.addEntry<Tinputwindow>(QStringLiteral("Tinputwindow"), QStringLiteral("windowstart"),
                                   &Tinputwindow::windowstart);
    windows.addEntry<Tinputwindow>(QStringLiteral("Tinputwindow"), QStringLiteral("inputkanri"),
                                   &Tinputwindow::inputkanri);
    windows.add(QStringLiteral("Theijyow"), [&context] { return new Theijyow(context); });
    windows.add(QStringLiteral("Ttvspeechsw"), [&context] { return new Ttvspeechsw(context); },
                WindowRegistry::Lifetime::Kept);
}

} // namespace tvr
