#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// The multipart/form-data body of a POST, built here rather than by QHttpMultiPart so that it
// goes as a body Qt can send only once.
namespace MultipartForm {

// One part: its header lines and its bytes.
struct Part
{
    QByteArray head;
    QByteArray body;
};

// A plain field `name`, or a file part when `fileName` is not null. Quotes and backslashes in the
// name and file name are escaped; line breaks in them and in the type become spaces.
Part part(const QString &name, const QByteArray &body, const QString &fileName = {},
    const QString &mimeType = {});

// The content type (with its boundary) and the body of `parts`, in order. The boundary is random
// and occurs in no part.
std::pair<QByteArray, QByteArray> body(const QList<Part> &parts);

} // namespace MultipartForm
