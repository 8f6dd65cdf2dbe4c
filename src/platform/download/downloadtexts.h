#pragma once

#include <QNetworkReply>
#include <QString>

// What the learner reads when a transfer fails. Chinese and short: the system's own wording
// (English file and socket errors, a server's reason phrase) goes to the log, not to the screen.
namespace DownloadTexts {

QString noRoom(); // the file does not fit, or would eat into the phone's last free space
QString invalidUrl();
QString fileNotCreated(); // the folder or file could not be made or opened
QString fileNotWritten();
QString fileNotRemoved();
QString versionNotSaved();
QString oversized();
QString connectionLost();
QString httpStatus(int status);
QString transport(QNetworkReply::NetworkError error);

} // namespace DownloadTexts
