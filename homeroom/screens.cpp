/*
 * Registers three screens, each with a factory that builds its window with the shared AppContext
 * and an entry operation for the registry to call. The context is captured by reference, so it
 * must still exist whenever a factory runs.
 */
#include "homeroom/screens.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "homeroom/classh.h"
#include "homeroom/shohon.h"
#include "homeroom/tvsinput3.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerHomeroomScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(screen::Tclasshw, [&context] { return new Tclasshw(context); });
    windows.addEntry<Tclasshw>(screen::Tclasshw, entry::classhstart, &Tclasshw::classhstart);
    windows.add(screen::Ttvsinput3w, [&context] { return new Ttvsinput3w(context); });
    windows.addEntry<Ttvsinput3w>(screen::Ttvsinput3w, entry::Start, &Ttvsinput3w::Start);
    windows.add(screen::Tshohonw, [&context] { return new Tshohonw(context); });
    windows.addEntry<Tshohonw>(screen::Tshohonw, entry::shohonstart, &Tshohonw::shohonstart);
}

} // namespace tvr
