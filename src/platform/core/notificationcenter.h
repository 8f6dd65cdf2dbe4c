#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

// One in-process notification centre. Changes that several screens care about travel here by
// name ("kDidLoginNotif", ...), posted on the main thread, delivered synchronously in the order
// observers registered. An observer lives as long as its context object.
class NotificationCenter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationCenter)
public:
    struct Notification
    {
        QString name;
        QObject *object = nullptr; // nil for the app's shared notifications
        QVariantMap userInfo;
    };
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter *defaultCenter();

    void addObserver(const QString &name, QObject *context, Handler handler);
    void removeObserver(QObject *context, const QString &name = {});
    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

private:
    NotificationCenter() = default;
    struct Observer
    {
        QPointer<QObject> context;
        Handler handler;
        quint64 id;
    };
    QHash<QString, std::vector<Observer>> m_observers;
    quint64 m_nextId = 0;
};
