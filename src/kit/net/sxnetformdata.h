#pragma once

#include <QByteArray>
#include <QString>

// One extra part of a multipart POST body. With a file name it goes as a file part; without one
// it is a plain form field named `name` holding `formdData`.
struct SXNetFormData
{
    QByteArray formdData;
    QString name;
    QString fileName; // null: a plain form field
    QString mimmeType;

    static SXNetFormData initWithForm(const QByteArray &data, const QString &name,
        const QString &fileNmae, const QString &mimeType)
    {
        return {data, name, fileNmae, mimeType};
    }
    // A plain form field (no file name).
    static SXNetFormData initWithForm(
        const QByteArray &data, const QString &name, const QString &mimeType)
    {
        return {data, name, QString(), mimeType};
    }
};
