#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the roster screens and their entry operations: Tmeibo
// (windowstart), Tnewrec (start), Tmeihyow (no entry) for the main menu,
// Tbunruiw (windowstarta) for the homeroom menu. Each is created on first
// use with `context` and destroyed when it closes.
void registerRosterScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
