/*
 * Adds the two grading screens to the window registry with their factories and entry operations.
 * The factories hold context by reference, so context must outlive every call of them.
 */
#include "grading/screens.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "grading/hyotei.h"
#include "grading/kanrich.h"
#include "platform/ui/registry.h"

namespace tvr {

void registerGradingScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(screen::THyoteiw, [&context] { return new THyoteiw(context); });
    windows.addEntry<THyoteiw>(screen::THyoteiw, entry::hyoteistart, &THyoteiw::hyoteistart);
    windows.add(screen::Tkanrichw, [&context] { return new Tkanrichw(context); });
    windows.addEntry<Tkanrichw>(screen::Tkanrichw, entry::windowstart, &Tkanrichw::windowstart);
}

} // namespace tvr
