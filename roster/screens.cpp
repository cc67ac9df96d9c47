#include "roster/screens.h"

#include "core/appcontext.h"
#include "platform/ui/registry.h"
#include "roster/bunrui.h"
#include "roster/meihyo.h"
#include "roster/nagasi.h"
#include "roster/new.h"

namespace tvr {

void registerRosterScreens(WindowRegistry &windows, AppContext &context)
{
    windows.add(QStringLiteral("Tmeibo"), [&context] { return new Tmeibo(context); });
    windows.addEntry<Tmeibo>(QStringLiteral("Tmeibo"), QStringLiteral("windowstart"), &Tmeibo::windowstart);
    windows.add(QStringLiteral("Tnewrec"), [&context] { return new Tnewrec(context); });
    windows.addEntry<Tnewrec>(QStringLiteral("Tnewrec"), QStringLiteral("start"), &Tnewrec::start);
    windows.add(QStringLiteral("Tmeihyow"), [&context] { return new Tmeihyow(context); });
    windows.add(QStringLiteral("Tbunruiw"), [&context] { return new Tbunruiw(context); });
    windows.addEntry<Tbunruiw>(QStringLiteral("Tbunruiw"), QStringLiteral("windowstarta"),
                               &Tbunruiw::windowstarta);
}

} // namespace tvr
