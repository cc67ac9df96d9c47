#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the grade-year screen Tgsyoriw and the printer chooser Tpsetteiw
// with their entry operations.
void registerGradeyearScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
