#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the score screens and their entry operations: Tinputwindow
// (windowstart for the main menu, inputkanri for the bulk-entry menu), the
// daily-score name editor Theijyow and the read-aloud window Ttvspeechsw
// (kept when closed); the input status Tncheckw (windowstart) and the score
// import Tinportw (windowstart for "インポート", windowstart2 for "素点・評定の読み込み").
void registerScoresScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
