#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

namespace quenvox {

// Runs `work` on a thread of its own and hands its result to `done` on the thread of `context`
// (the GUI thread), unless `context` went first. For reading answers and files that could be
// large without stopping the windows.
template <typename Result>
void RunInBackground(QObject* context, std::function<Result()> work,
                     std::function<void(Result)> done) {
  auto result = std::make_shared<Result>();
  QThread* worker = QThread::create([result, work = std::move(work)] { *result = work(); });
  QObject::connect(worker, &QThread::finished, context,
                   [result, done = std::move(done)] { done(std::move(*result)); });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

}  // namespace quenvox
