#pragma once

#include <QImage>
#include <QString>

// The chat kit's own resources: its Chinese texts by key ("error.notFound", "NSDateCategory.text7"
// ...) and its pictures by name (with or without the "LumoUIResource.bundle/" folder).

// The text for `key`; the empty text for a key the kit does not know. Texts that take values
// use %1 (see each key's comment in the table).
QString kitText(const char *key);
QString kitText(const QString &key);

// The kit's picture of that name, or a null image.
QImage kitImage(const QString &name);
// The path of a kit file in the resources (":/chatkit/..."), empty when there is none.
QString kitResourcePath(const QString &name);
