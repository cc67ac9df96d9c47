#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the score screens and their entry operations: "Tinputwindow"
// (windowstart for the main menu, inputkanri for the bulk-entry menu), the
// daily-score name editor "Theijyow" and the read-aloud window "Ttvspeechsw"
// (kept when closed).
void registerScoresScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
