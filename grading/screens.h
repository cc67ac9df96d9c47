#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the grade-calculation wizard THyoteiw and the distribution check Tkanrichw
// with their entry operations.
void registerGradingScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
