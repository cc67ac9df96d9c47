#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the teacher-account editor Tsenseit, the homeroom menu Ttmenuw
// and the bulk-entry menu Tkanriw with their entry operation windowstart.
void registerAccountScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
