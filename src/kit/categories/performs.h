#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Deferred calls. Each runs its callable once, and not at all when `context` is destroyed first.

// On `context`'s thread after `delay` (through the app's Clock, so tests can move time).
void performBlockAfterDelay(
    QObject *context, std::chrono::milliseconds delay, std::function<void()> block);
// On the main thread, later (never inside the caller's stack).
void performBlockOnMainThread(QObject *context, std::function<void()> block);
// On a worker thread of the global pool; the callable must not touch `context`'s widgets.
void performBlockInBackground(std::function<void()> block);
// On a worker thread after `delay`.
void performBlockInBackgroundAfterDelay(
    QObject *context, std::chrono::milliseconds delay, std::function<void()> block);
