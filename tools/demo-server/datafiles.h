// Reading the sample data: JSON files whose texts may hold the placeholders "{{res}}",
// "{{res2}}" and "{{site}}", replaced by this run's resource roots and share site.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

class DataFiles final
{
public:
    DataFiles(QString dir, QHash<QString, QString> placeholders)
        : m_dir(std::move(dir))
        , m_placeholders(std::move(placeholders))
    { }

    // The object in `name` (e.g. "users.json"); on a missing or malformed file an empty object,
    // and error() says which file and why.
    QJsonObject load(const QString &name);
    const QString &error() const { return m_error; }

private:
    QString m_dir;
    QHash<QString, QString> m_placeholders;
    QString m_error;
};
