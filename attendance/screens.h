#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the attendance entry Ttsyussekiw and the attendance statistics Tsyukketuw
// with their entry operations.
void registerAttendanceScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
