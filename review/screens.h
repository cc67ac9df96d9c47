#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the review screen Tsyuuseiw, its print windows, the per-student view and the read-aloud window
// with their entry operations.
void registerReviewScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
