#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Every screen of the main program, registered with its entry operations: the
// one list that Tavrino's entry and the end-to-end tests use. A subsystem adds
// its register function here.
void registerAllScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
