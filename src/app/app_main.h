#pragma once

class QTranslator;

namespace quenvox {

// Process-wide settings the program makes before its QApplication exists (platform, repaints,
// native windows) and right after it (number locale, font, quitting). Benchmarks use them to
// run the windows as the program does.
void PrepareApplication();
void ConfigureApplication();
// Qt's own texts (dialog buttons, the file and colour dialogs) in Chinese, the program's language,
// from Qt's translation folder, owned by the application; null, and English, when they are not
// installed.
QTranslator* InstallQtTranslations();
// Runs the program: the windows, then the event loop until the program is told to end.
int AppMain(int argc, char** argv);
// Releases what the process holds (the paths). Runs once, however the program ends; later calls
// do nothing.
void AppShutdown();

}  // namespace quenvox
