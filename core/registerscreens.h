#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// The screens of the core that the main menu opens on demand (the login
// history; later the teacher accounts, the homeroom and bulk-entry menus).
void registerCoreScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
