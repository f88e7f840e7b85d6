#include "core/app.h"

#include <QApplication>
#include <QFont>
#include <clocale>
#include <cstdlib>

#include "platform/quit_signals.h"
#include "shell/main_window.h"

namespace quenvox {
namespace {

bool shutDown = false;
QString programDirectoryOverride;
QString moduleDirectoryOverride;

// The directory set for tests, else the executable's.
QString OrExecutableDirectory(const QString& directory) {
  return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

}  // namespace

AppState& App() {
  static AppState state;
  return state;
}

QString ProgramDirectory() {
  return OrExecutableDirectory(programDirectoryOverride);
}

void SetProgramDirectory(const QString& directory) {
  programDirectoryOverride = directory;
}

QString ModulePath(const QString& name) {
  return OrExecutableDirectory(moduleDirectoryOverride) + u'/' + name;
}

void SetModuleDirectory(const QString& directory) {
  moduleDirectoryOverride = directory;
}

void BuildAppPaths() {
  BuildAppPaths(ProgramDirectory());
}

void BuildAppPaths(const QString& dir) {
  AppPaths& p = App().paths;
  p.radioListPath = dir + QStringLiteral("/data/radio.ini");
  p.tvListPath = dir + QStringLiteral("/data/tv.ini");
  p.skinDir = dir + QStringLiteral("/skin/");
  p.configPath = dir + QStringLiteral("/config.ini");
}

ConfigStore Config() {
  return ConfigStore(App().paths.configPath);
}

void PrepareApplication() {
  // Wayland lets no program place its windows or keep one on top; run through XWayland there.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  // Our windows are small and the engine draws video into a window of its own, so sending the
  // few changed pixels of a repaint costs less than X shared memory, which waits for the server
  // on every repaint (the time label and the progress slider repaint every second while playing).
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  // The video area is a native window for mpv; its siblings need not be, and repaint cheaper.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

void ConfigureApplication() {
  // The engine parses numbers with the C locale.
  std::setlocale(LC_NUMERIC, "C");
  // Closing the main window may only hide it; the program ends when the main window is gone.
  QApplication::setQuitOnLastWindowClosed(false);
  // The texts are Chinese: a CJK font draws all of them, Latin letters included, so no second
  // font is opened for them (the first one installed is taken; else the desktop's default).
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei UI")});
  QApplication::setFont(font);
}

int AppMain(int argc, char** argv) {
  PrepareApplication();
  App().engine = {};
  std::atexit(AppShutdown);
  QApplication app(argc, argv);
  ConfigureApplication();

  auto* window = new MainWindow;
  QObject::connect(window, &QObject::destroyed, [] { QCoreApplication::exit(0); });
  // Logging out ends the program as the Exit item does, with its position saved.
  OnQuitRequest(window, [window] { window->Exit(); });
  window->show();
  QApplication::exec();
  AppShutdown();
  return 0;
}

void AppShutdown() {
  if (shutDown) return;
  shutDown = true;
  AppState& app = App();
  app.paths.configPath.clear();
  app.engine.settings.reset();
  app.engine.currentMedia.reset();
  app.engine.controls.reset();
  app.engine.network.reset();
  app.paths.radioListPath.clear();
  app.paths.tvListPath.clear();
  app.paths.skinDir.clear();
}

}  // namespace quenvox
