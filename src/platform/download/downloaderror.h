#pragma once

#include <QString>

// What went wrong with one transfer, worded for the learner as the course screen shows it.
struct DownloadError
{
    enum class Kind {
        HttpStatus, // the server answered 400 or more
        NoDiskSpace, // the rest would not fit above the disk's reserve, or the disk is full
        InvalidUrl, // nothing that can be requested
        File, // the destination could not be created, written or deleted
        Transport, // the connection failed, timed out or was cut short
        Oversized, // the server sent more than the length it declared
    };
    Kind kind = Kind::Transport;
    int code = 0; // the HTTP status for HttpStatus, the transport's error number otherwise
    QString localizedDescription;
};

// A short Chinese text for an HTTP status ("未找到" for 404).
QString httpStatusText(int status);
