/*
 * Loads one JSON object from the data folder after replacing every placeholder in its text. On
 * failure it records the file and the reason, so the caller checks error() after each load.
 */
#include "datafiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

QJsonObject DataFiles::load(const QString &name)
{
    QFile file(QDir(m_dir).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    // Replacement works on the raw text before parsing, so placeholders may sit inside any JSON
    // string.
    for (auto it = m_placeholders.cbegin(); it != m_placeholders.cend(); ++it)
        text.replace(it.key(), it.value());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (!doc.isObject()) {
        m_error = QStringLiteral("%1 is not a JSON object: %2")
                      .arg(file.fileName(), parseError.errorString());
        return {};
    }
    return doc.object();
}
