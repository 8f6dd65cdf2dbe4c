#pragma once

#include <QObject>
#include <QPointer>

#include <utility>

namespace zt::user {

// Wraps a completion so it is dropped when `context` was destroyed before the answer came; a
// null context means nobody can go away and the completion always runs. An empty completion is
// allowed.
template<class Fn> auto boundTo(QObject *context, Fn fn)
{
    return [guard = QPointer<QObject>(context), hasContext = context != nullptr,
               fn = std::move(fn)](const auto &...args) {
        if ((hasContext && guard.isNull()) || !fn)
            return;
        fn(args...);
    };
}

} // namespace zt::user
