#pragma once

namespace tvr {

struct AppContext;
class WindowRegistry;

// Registers the class grade list Tclasshw, the transcript abstract Tshohonw and the career data Ttvsinput3w
// with their entry operations.
void registerHomeroomScreens(WindowRegistry &windows, AppContext &context);

} // namespace tvr
