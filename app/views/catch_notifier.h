#pragma once
// A desktop notification for every catch, through the session bus
// (org.freedesktop.Notifications, QtDBus). Catches arrive on the export thread; the call
// is made on the window thread.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "watch/watch_monitor.h"

namespace glintdeck {

class CatchNotifier final : public QObject, public CatchListener {
    Q_OBJECT
  public:
    // On the session bus, or on `bus` (tests use a bus of their own).
    explicit CatchNotifier(QObject* parent = nullptr,
                           QDBusConnection bus = QDBusConnection::sessionBus())
        : QObject(parent), bus_(std::move(bus)) {}
    void catch_done(const CatchRecord& record) override;
    void watch_notice(const std::string&) override {}

    // Window thread: sends one notification; false when the bus or the service is missing.
    bool notify(const QString& summary, const QString& body);
    int sent() const { return sent_; }

  private:
    QDBusConnection bus_;
    int sent_ = 0;  // window thread only
};

}  // namespace glintdeck
