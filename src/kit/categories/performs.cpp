/*
 * Schedules callables for later. Delayed work goes through Clock::singleShot bound to the context
 * object, main-thread work is queued on the application object behind a QPointer guard, and
 * background work goes to the global QThreadPool. A null context or an empty callable drops the
 * call, and so does a missing application instance for the main-thread form.
 */
#include "kit/categories/performs.h"

#include "platform/core/clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

void performBlockAfterDelay(
    QObject *context, std::chrono::milliseconds delay, std::function<void()> block)
{
    if (!context || !block)
        return;
    Clock::singleShot(delay, context, std::move(block));
}

void performBlockOnMainThread(QObject *context, std::function<void()> block)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!context || !block || !app)
        return;
    // Queued on the application object (main thread); a context destroyed meanwhile drops it.
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        app,
        [guard, block = std::move(block)] {
            if (guard)
                block();
        },
        Qt::QueuedConnection);
}

void performBlockInBackground(std::function<void()> block)
{
    if (!block)
        return;
    QThreadPool::globalInstance()->start(std::move(block));
}

void performBlockInBackgroundAfterDelay(
    QObject *context, std::chrono::milliseconds delay, std::function<void()> block)
{
    if (!context || !block)
        return;
    Clock::singleShot(
        delay, context, [block = std::move(block)]() mutable { performBlockInBackground(block); });
}
