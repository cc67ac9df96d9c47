#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the result-list Tgichiranw and result-sheet Tgkohyouw screens,
// which the grade-year screen opens as GradeTestReports, and the
// conference-sheet screen Tgkimatuw with its entry operation.
void registerReportsScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
