#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QUrl>

#include "support/http_wait.h"

namespace quenvox::test {

// tests/fixtures/directory_fake.py for the life of the object: the station directory's API on
// 127.0.0.1, controlled through GETs sent by the program's own client.
class DirectoryFake {
 public:
  explicit DirectoryFake(const QString& streamBase = QStringLiteral("http://127.0.0.1:9")) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(QUENVOX_FIXTURES_DIR "/directory_fake.py"),
                    QStringLiteral("--stream-base"), streamBase, QStringLiteral("--parent-pid"),
                    QString::number(QCoreApplication::applicationPid()),
                    QStringLiteral("--lifetime"), QStringLiteral("300")});
    if (!process_.waitForStarted(15000)) return;
    while (!process_.canReadLine() && process_.waitForReadyRead(15000)) {
    }
    const QByteArray line = process_.readLine().trimmed();
    if (line.startsWith("PORT ")) port_ = line.mid(5).toUShort();
  }
  ~DirectoryFake() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  DirectoryFake(const DirectoryFake&) = delete;
  DirectoryFake& operator=(const DirectoryFake&) = delete;

  quint16 port() const { return port_; }
  QString url(const QString& path = {}) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
  }
  // A control of the fake ("/_mode?mode=html"); whether it answered.
  bool control(const QString& pathAndQuery) const {
    return GetAndWait(QUrl(url(pathAndQuery))).has_value();
  }
  // The requests it has seen: {"target", "user_agent"} objects in arrival order.
  QJsonArray requests() const {
    return QJsonDocument::fromJson(GetAndWait(QUrl(url(QStringLiteral("/_requests")))).value_or(""))
        .array();
  }
  QStringList targets() const {
    QStringList list;
    for (const QJsonValue& request : requests()) list.append(request[u"target"].toString());
    return list;
  }

  // The made-up station i's id, as the fake makes it.
  static QString Uuid(int i) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(i, 8, 16, QLatin1Char('0'))
        .arg(i, 12, 16, QLatin1Char('0'));
  }

 private:
  QProcess process_;
  quint16 port_ = 0;
};

}  // namespace quenvox::test
