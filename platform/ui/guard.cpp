#include "platform/ui/guard.h"

#include "platform/error.h"

#include <exception>

namespace tvr {

bool runGuarded(Dialogs &dialogs, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Error &e) {
        dialogs.error(e.message());
    } catch (const std::exception &e) {
        dialogs.error(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace tvr
