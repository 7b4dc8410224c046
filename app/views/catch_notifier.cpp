/*
 * Turns a finished catch into a desktop notification over D-Bus. catch_done composes the text on
 * the calling thread and queues notify for the thread this object lives in, which needs a running
 * event loop there.
 */
#include "app/views/catch_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QMetaObject>
#include <QStringList>
#include <QVariantMap>

namespace glintdeck {

void CatchNotifier::catch_done(const CatchRecord& record) {
    const QString summary = tr("glintdeck：捕获 %1").arg(record.number);
    QString body = QString::fromStdString(record.rule);
    if (!record.value.empty())
        body += QStringLiteral(" (%1)").arg(QString::fromStdString(record.value));
    if (!record.folder.empty()) body += "\n" + QString::fromStdString(record.folder);
    if (!record.problem.empty())
        body += "\n" + tr("不完整：%1").arg(QString::fromStdString(record.problem));
    // The strings are captured by value because `record` is only a reference and the call runs
    // later. With this object as context, a call still queued when it is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, summary, body] { notify(summary, body); }, Qt::QueuedConnection);
}

bool CatchNotifier::notify(const QString& summary, const QString& body) {
    if (!bus_.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                       "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "Notify");
    // app name, replaces id, icon, summary, body, actions, hints, timeout (-1: the server's)
    call << QStringLiteral("glintdeck") << uint(0) << QStringLiteral("glintdeck") << summary << body
         << QStringList() << QVariantMap() << int(-1);
    constexpr int kReplyLimitMs = 2000;
    // Blocks the calling thread for up to two seconds; an error or a timeout gives an invalid
    // reply and is not counted.
    const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, kReplyLimitMs);
    if (!reply.isValid()) return false;
    ++sent_;
    return true;
}

}  // namespace glintdeck
