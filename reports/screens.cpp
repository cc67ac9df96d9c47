/*
 * Registers the report screens' window factories, plus the windowstart entry point of the
 * Tgkimatuw screen.
 */
#include "reports/screens.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/registry.h"
#include "reports/gichiran.h"
#include "reports/gkohyou.h"
#include "reports/gkimatu.h"

namespace tvr {

void registerReportsScreens(WindowRegistry &windows, AppContext &context)
{
    // Each factory captures the context by reference, so the context must outlive the registry's
    // use of these factories.
    windows.add(screen::Tgichiranw, [&context] { return new Tgichiranw(context); });
    windows.add(screen::Tgkohyouw, [&context] { return new Tgkohyouw(context); });
    windows.add(screen::Tgkimatuw, [&context] { return new Tgkimatuw(context); });
    windows.addEntry<Tgkimatuw>(screen::Tgkimatuw, entry::windowstart, &Tgkimatuw::windowstart);
}

} // namespace tvr
