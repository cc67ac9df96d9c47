#include "review/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"
#include "review/syuusei.h"
#include "review/syuuseik.h"

namespace tvr {

void registerReviewScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("Tsyuuseiw"), [&context] { return new Tsyuuseiw(context); });
    windows.addEntry<Tsyuuseiw>(QStringLiteral("Tsyuuseiw"), QStringLiteral("windowstart"), &Tsyuuseiw::windowstart);
    windows.addEntry<Tsyuuseiw>(QStringLiteral("Tsyuuseiw"), QStringLiteral("syuuseikanri"),
                                &Tsyuuseiw::syuuseikanri);
    windows.add(QStringLiteral("Tsyuuseikw"), [&context] { return new Tsyuuseikw(context); },
                WindowRegistry::Lifetime::Kept);
}

} // namespace tvr
