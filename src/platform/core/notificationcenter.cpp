/*
 * Keeps observers per name, each tagged with a rising id; post() prunes dead contexts, copies the
 * list and calls, in registration order, each handler that is still registered when its turn
 * comes. Everything runs on the caller's thread without a lock.
 */
#include "platform/core/notificationcenter.h"

NotificationCenter *NotificationCenter::defaultCenter()
{
    static NotificationCenter *c = new NotificationCenter;
    return c;
}

void NotificationCenter::addObserver(const QString &name, QObject *context, Handler handler)
{
    if (!context || !handler)
        return;
    // The same context may register several handlers under one name; each is kept and called.
    m_observers[name].push_back(Observer {context, std::move(handler), m_nextId++});
}

void NotificationCenter::removeObserver(QObject *context, const QString &name)
{
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        // An empty name removes the context's observers under every name.
        if (!name.isEmpty() && it.key() != name)
            continue;
        std::erase_if(it.value(), [context](const Observer &o) { return o.context == context; });
    }
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    auto found = m_observers.find(name);
    if (found == m_observers.end())
        return;
    // Contexts destroyed since the last post are dropped here, not when they die.
    std::erase_if(found.value(), [](const Observer &o) { return o.context.isNull(); });
    // A handler may add or remove observers: deliver to a snapshot, skipping the ones removed
    // meanwhile.
    const std::vector<Observer> snapshot = found.value();
    const Notification n {name, object, userInfo};
    for (const Observer &o : snapshot) {
        if (!o.context)
            continue;
        // Matched by id rather than context: a context may hold several observers, and one removed
        // and added again has a new id, so it is not called in this post.
        const auto &live = m_observers.value(name);
        const bool stillThere = std::any_of(
            live.begin(), live.end(), [&o](const Observer &l) { return l.id == o.id; });
        if (stillThere)
            o.handler(n);
    }
}
