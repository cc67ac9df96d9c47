/*
 * Registers every subsystem's screens, with their entry operations, into one WindowRegistry. It
 * passes the same AppContext to each subsystem's register function. If two calls register the same
 * name through WindowRegistry::add, the later call's factory replaces the earlier one.
 */
#include "programs/allscreens/allscreens.h"

#include "attendance/screens.h"
#include "core/register_accounts.h"
#include "core/registerscreens.h"
#include "gradeyear/screens.h"
#include "grading/screens.h"
#include "homeroom/screens.h"
#include "reports/screens.h"
#include "review/screens.h"
#include "roster/screens.h"
#include "scores/screens.h"

namespace tvr {

void registerAllScreens(WindowRegistry &windows, AppContext &context)
{
    registerCoreScreens(windows, context);
    registerAccountScreens(windows, context);
    registerRosterScreens(windows, context);
    registerScoresScreens(windows, context);
    registerGradingScreens(windows, context);
    registerReviewScreens(windows, context);
    registerGradeyearScreens(windows, context);
    registerReportsScreens(windows, context);
    registerAttendanceScreens(windows, context);
    registerHomeroomScreens(windows, context);
}

} // namespace tvr
