#include "scores/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"
#include "scores/heijyo.h"
#include "scores/inport.h"
#include "scores/input.h"
#include "scores/ncheck.h"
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
    windows.add(QStringLiteral("Tncheckw"), [&context] { return new Tncheckw(context); });
    windows.addEntry<Tncheckw>(QStringLiteral("Tncheckw"), QStringLiteral("windowstart"),
                               &Tncheckw::windowstart);
    windows.add(QStringLiteral("Tinportw"), [&context] { return new Tinportw(context); });
    windows.addEntry<Tinportw>(QStringLiteral("Tinportw"), QStringLiteral("windowstart"),
                               &Tinportw::windowstart);
    windows.addEntry<Tinportw>(QStringLiteral("Tinportw"), QStringLiteral("windowstart2"),
                               &Tinportw::windowstart2);
}

} // namespace tvr
