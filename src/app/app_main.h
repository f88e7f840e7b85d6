#pragma once

namespace quenvox {

// Process-wide settings the program makes before its QApplication exists (platform, repaints,
// native windows) and right after it (number locale, font, quitting). Benchmarks use them to
// run the windows as the program does.
void PrepareApplication();
void ConfigureApplication();
// Runs the program: the windows, then the event loop until the program is told to end.
int AppMain(int argc, char** argv);
// Releases what the process holds (the paths). Runs once, however the program ends; later calls
// do nothing.
void AppShutdown();

}  // namespace quenvox
