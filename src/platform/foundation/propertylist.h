#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// XML property lists ("*.plist"), the format the app keeps its small files in. Values map to Qt
// types: dict <-> QVariantMap, array <-> QVariantList, string <-> QString, integer <-> qint64,
// real <-> double, true/false <-> bool, data <-> QByteArray, date <-> QDateTime (UTC).
// Values that have no plist type (null, invalid) are left out when writing.
namespace PropertyList {

// Reads a whole document. Answers an invalid QVariant and sets `error` when the bytes are not a
// well-formed property list; nothing partial is returned.
QVariant fromXml(const QByteArray &xml, QString *error = nullptr);
QByteArray toXml(const QVariant &root);

// File helpers. readFile answers an invalid QVariant when the file is missing or unreadable
// (`error` tells which); writeFile replaces the file atomically (the old file stays when the
// write fails).
QVariant readFile(const QString &path, QString *error = nullptr);
bool writeFile(const QString &path, const QVariant &root, QString *error = nullptr);

} // namespace PropertyList
