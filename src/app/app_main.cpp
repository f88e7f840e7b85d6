#include "app/app_main.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <functional>

#include "app/program.h"
#include "core/app_paths.h"
#include "platform/quit_signals.h"
#include "platform/single_instance.h"
#include "shell/main_window.h"
#include "stations/playlist_import.h"

namespace quenvox {
namespace {

bool shutDown = false;

// The files and addresses of the command line: Qt's own options (and the values of those that
// take one) are not items.
QStringList CommandLineItems(int argc, char** argv) {
  static const QStringList kOptionsWithValue = {
      QStringLiteral("-platform"),        QStringLiteral("-display"),
      QStringLiteral("-style"),           QStringLiteral("-stylesheet"),
      QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowtitle"),
      QStringLiteral("-qwindowicon"),     QStringLiteral("-platformpluginpath"),
      QStringLiteral("-platformtheme"),   QStringLiteral("-session")};
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (kOptionsWithValue.contains(argument)) {
      ++i;
    } else if (!argument.startsWith(u'-')) {
      arguments.append(argument);
    }
  }
  return ResolveStartItems(arguments, QDir::currentPath());
}

}  // namespace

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
  // Drawn with the font's own hints, sharp on the pixel grid the fixed layouts are made for. The
  // automatic hinter a desktop may ask for first measures several dozen Chinese glyphs spread
  // over the font file, which maps megabytes of it and costs start time.
  font.setHintingPreference(QFont::PreferFullHinting);
  QApplication::setFont(font);
  InstallQtTranslations();
}

QTranslator* InstallQtTranslations() {
  auto* translator = new QTranslator(qApp);
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

int AppMain(int argc, char** argv) {
  // The command line's files and addresses, with paths that mean the same in another process.
  const QStringList items = CommandLineItems(argc, argv);
  // One player per user session: a second start hands its items to the running player, brings
  // its windows to the front and ends here, before it opens the display.
  SingleInstance instance(SingleInstance::LockFolders(), items);
  if (!instance.isFirst()) return 0;
  PrepareApplication();
  std::atexit(AppShutdown);
  QApplication app(argc, argv);
  // Logging out ends the program from its first moment. While it starts, a request ends every
  // event loop (a message box of the start-up, and any later one at once); once the windows
  // exist it ends the program as the Exit item does, with its position saved.
  bool quitRequested = false;
  std::function<void()> quit = [&quitRequested] {
    quitRequested = true;
    QCoreApplication::exit(0);
  };
  OnQuitRequest(&app, [&quit] { quit(); });
  ConfigureApplication();
  {
    Program program;
    MainWindow* window = &program.mainWindow();
    // Later starts wait in the socket's queue until the windows are there to show.
    QObject::connect(&instance, &SingleInstance::showRequested, window, &MainWindow::ShowWindows);
    QObject::connect(&instance, &SingleInstance::itemsHandedOver, &program.importer(),
                     &PlaylistImporter::OpenAll);
    instance.Listen();
    // Every event loop ends, also those of message boxes and dialogs that are open; the windows
    // go with the program object afterwards, never while a loop inside them still runs.
    QObject::connect(window, &MainWindow::exitRequested, [] { QCoreApplication::exit(0); });
    quit = [window] { window->Exit(); };
    if (quitRequested) {
      window->Exit();
    } else {
      window->show();
      QTimer::singleShot(0, window, [&program] { program.StartDesktopServices(); });
      QTimer::singleShot(0, window, [&program, &items] { program.importer().OpenAll(items); });
      QApplication::exec();
    }
  }
  AppShutdown();
  return 0;
}

void AppShutdown() {
  if (shutDown) return;
  shutDown = true;
  ClearAppPaths();
}

}  // namespace quenvox
