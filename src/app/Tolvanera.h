#pragma once

#include <functional>

class ApplicationForms;

// The main program's entry: one copy per session, a printer on the
// computer, then every form created once (createForms makes them, the main
// window first) and the event loop until the program ends. Errors that
// reach it are shown; it returns 0 in every case. The application object
// must exist.
int WinMain(const std::function<void(ApplicationForms &forms)> &createForms);
