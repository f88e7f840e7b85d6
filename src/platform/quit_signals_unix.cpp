/*
 * Turns SIGTERM, SIGINT and SIGHUP into an ordinary call from the event loop. The handler writes a
 * byte into one end of a process-wide socket pair; a notifier on the other end wakes, reads it and
 * runs the callback, which may then do work a signal handler may not.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "platform/quit_signals.h"

namespace quenvox {
namespace {

int signalPipe[2] = {-1, -1};

// Only writes one byte: the one thing a signal handler may safely do here.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

void OnQuitRequest(QObject* context, std::function<void()> quit) {
  // A descriptor already set marks an earlier call, so a second watch is never made.
  if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context,
                   [notifier, quit = std::move(quit)] {
                     char byte;
                     [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
                     notifier->setEnabled(false);  // one request is enough
                     quit();
                   });
  // Installed last, once the pair and its notifier exist, so the handler always has a descriptor
  // to write to.
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace quenvox
