#include "review/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"
#include "review/syuusei.h"
#include "review/syuuseiI.h"
#include "review/syuuseiP.h"
#include "review/syuuseik.h"
#include "review/tvspeechh.h"

namespace tvr {

void registerReviewScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("Tsyuuseiw"), [&context] { return new Tsyuuseiw(context); });
    windows.addEntry<Tsyuuseiw>(QStringLiteral("Tsyuuseiw"), QStringLiteral("windowstart"), &Tsyuuseiw::windowstart);
    windows.addEntry<Tsyuuseiw>(QStringLiteral("Tsyuuseiw"), QStringLiteral("syuuseikanri"), &Tsyuuseiw::syuuseikanri);
    windows.add(
        QStringLiteral("Tsyuuseikw"), [&context] { return new Tsyuuseikw(context); }, WindowRegistry::Lifetime::Kept);
    windows.add(QStringLiteral("TsyuuseiIw"), [&context] { return new TsyuuseiIw(context); });
    windows.add(QStringLiteral("TsyuuseiPw"), [&context] { return new TsyuuseiPw(context); });
    windows.add(
        QStringLiteral("Ttvspeechhw"), [&context] { return new Ttvspeechhw(context); }, WindowRegistry::Lifetime::Kept);
}

} // namespace tvr
