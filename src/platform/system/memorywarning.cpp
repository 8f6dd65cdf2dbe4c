#include "platform/system/memorywarning.h"

#include <QCoreApplication>
#include <QThread>

MemoryWarning *MemoryWarning::instance()
{
    static MemoryWarning *warning = [] {
        auto *w = new MemoryWarning;
        // Lives on the main thread so queued raises land there.
        if (auto *app = QCoreApplication::instance())
            w->moveToThread(app->thread());
        return w;
    }();
    return warning;
}

void MemoryWarning::raise()
{
    MemoryWarning *w = instance();
    if (QThread::currentThread() == w->thread()) {
        emit w->received();
        return;
    }
    QMetaObject::invokeMethod(
        w, [w] { emit w->received(); }, Qt::QueuedConnection);
}
