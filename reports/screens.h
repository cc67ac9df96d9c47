#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the result-list Tgichiranw, result-sheet Tgkohyouw and conference-sheet Tgkimatuw screens
// with their entry operations.
void registerReportsScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
