/*
 * Runs screen handlers so that thrown errors land in a Dialogs error box, and reruns file
 * operations while their lock is busy and the user answers Yes.
 */
#include "platform/ui/guard.h"

#include "platform/error.h"
#include "platform/filelock.h"

#include <exception>
#include <new>

namespace tvr {

bool runGuarded(Dialogs &dialogs, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Error &e) {
        dialogs.error(e.message());
    } catch (const std::bad_alloc &) {
        dialogs.error(QStringLiteral("メモリが足りないため処理を中止しました"));
    } catch (const std::exception &e) {
        // Never a bare name of the run-time ("std::bad_alloc") alone in the box.
        dialogs.error(QStringLiteral("処理を中止しました: ") + QString::fromUtf8(e.what()));
    }
    return false;
}

bool retryWhileBusy(Dialogs &dialogs, const std::function<void()> &operation)
{
    // Only FileBusy is caught here; any other exception leaves the loop and goes to the caller.
    for (;;) {
        try {
            operation();
            return true;
        } catch (const FileBusy &e) {
            if (!dialogs.confirm(e.message() + QStringLiteral("\rもう一度試しますか？"), Dialogs::YesByDefault))
                return false;
        }
    }
}

} // namespace tvr
