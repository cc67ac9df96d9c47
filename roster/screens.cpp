/*
 * Registers a factory for each roster screen with the window registry and binds the entry
 * operation the registry runs for it, except for Tmeihyow, which has only a factory. The factories
 * capture context by reference, so the context must outlive the registry.
 */
#include "roster/screens.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/registry.h"
#include "roster/bunrui.h"
#include "roster/meihyo.h"
#include "roster/nagasi.h"
#include "roster/new.h"

namespace tvr {

void registerRosterScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(screen::Tmeibo, [&context] { return new Tmeibo(context); });
    windows.addEntry<Tmeibo>(screen::Tmeibo, entry::windowstart, &Tmeibo::windowstart);
    windows.add(screen::Tnewrec, [&context] { return new Tnewrec(context); });
    windows.addEntry<Tnewrec>(screen::Tnewrec, entry::start, &Tnewrec::start);
    windows.add(screen::Tmeihyow, [&context] { return new Tmeihyow(context); });
    windows.add(screen::Tbunruiw, [&context] { return new Tbunruiw(context); });
    windows.addEntry<Tbunruiw>(screen::Tbunruiw, entry::windowstarta, &Tbunruiw::windowstarta);
}

} // namespace tvr
