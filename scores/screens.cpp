/*
 * Registers the score screens with the window registry: each gets a factory that builds it with
 * the shared context, and the screens that have entry operations get those bound by name.
 */
#include "scores/screens.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/registry.h"
#include "scores/heijyo.h"
#include "scores/inport.h"
#include "scores/input.h"
#include "scores/ncheck.h"
#include "scores/tvspeechs.h"

namespace tvr {

void registerScoresScreens(WindowRegistry &windows, AppContext &context)
{
    // The factories capture context by reference, so it must outlive the registry.
    windows.add(screen::Tinputwindow, [&context] { return new Tinputwindow(context); });
    windows.addEntry<Tinputwindow>(screen::Tinputwindow, entry::windowstart, &Tinputwindow::windowstart);
    windows.addEntry<Tinputwindow>(screen::Tinputwindow, entry::inputkanri, &Tinputwindow::inputkanri);
    windows.add(screen::Theijyow, [&context] { return new Theijyow(context); });
    // Ttvspeechsw is registered with Lifetime::Kept; the others use the default lifetime.
    windows.add(
        screen::Ttvspeechsw, [&context] { return new Ttvspeechsw(context); }, WindowRegistry::Lifetime::Kept);
    windows.add(screen::Tncheckw, [&context] { return new Tncheckw(context); });
    windows.addEntry<Tncheckw>(screen::Tncheckw, entry::windowstart, &Tncheckw::windowstart);
    windows.add(screen::Tinportw, [&context] { return new Tinportw(context); });
    windows.addEntry<Tinportw>(screen::Tinportw, entry::windowstart, &Tinportw::windowstart);
    windows.addEntry<Tinportw>(screen::Tinportw, entry::windowstart2, &Tinportw::windowstart2);
}

} // namespace tvr
