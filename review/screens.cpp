/*
 * Registers the review screens' window factories: the main review screen with its two entry
 * operations, then the per-student view, the two print-option windows and the read-aloud window.
 * Each factory captures the context by reference, so the context must outlive the registry. The
 * per-student view and the read-aloud window are registered with Lifetime::Kept.
 */
#include "review/screens.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/registry.h"
#include "review/syuusei.h"
#include "review/syuuseiI.h"
#include "review/syuuseiP.h"
#include "review/syuuseik.h"
#include "review/tvspeechh.h"

namespace tvr {

void registerReviewScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(screen::Tsyuuseiw, [&context] { return new Tsyuuseiw(context); });
    windows.addEntry<Tsyuuseiw>(screen::Tsyuuseiw, entry::windowstart, &Tsyuuseiw::windowstart);
    windows.addEntry<Tsyuuseiw>(screen::Tsyuuseiw, entry::syuuseikanri, &Tsyuuseiw::syuuseikanri);
    windows.add(
        screen::Tsyuuseikw, [&context] { return new Tsyuuseikw(context); }, WindowRegistry::Lifetime::Kept);
    windows.add(screen::TsyuuseiIw, [&context] { return new TsyuuseiIw(context); });
    windows.add(screen::TsyuuseiPw, [&context] { return new TsyuuseiPw(context); });
    windows.add(
        screen::Ttvspeechhw, [&context] { return new Ttvspeechhw(context); }, WindowRegistry::Lifetime::Kept);
}

} // namespace tvr
