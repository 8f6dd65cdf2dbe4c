#pragma once

#include <QUrl>

#include <functional>

class QObject;

// Checks that a media source can be opened before the player tries it: a local file must exist;
// a stream is asked with a HEAD request. A server that answers but refuses the HEAD method
// (405, 501) counts as reachable: the player tries it. `done` runs once, later, on the main
// thread, unless `context` is gone by then.
void probeSource(const QUrl &url, QObject *context, std::function<void(bool ok)> done);
