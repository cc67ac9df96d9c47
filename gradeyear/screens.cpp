/*
 * Registers factories for the grade-year screen and the printer chooser with the window registry,
 * plus the grade-year screen's windowstart entry; each factory captures the shared context.
 */
#include "gradeyear/screens.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "gradeyear/gsyori.h"
#include "gradeyear/psettei.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerGradeyearScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(screen::Tgsyoriw, [&context] { return new Tgsyoriw(context); });
    windows.addEntry<Tgsyoriw>(screen::Tgsyoriw, entry::windowstart, &Tgsyoriw::windowstart);
    windows.add(screen::Tpsetteiw, [&context] { return new Tpsetteiw(context); });
}

} // namespace tvr
