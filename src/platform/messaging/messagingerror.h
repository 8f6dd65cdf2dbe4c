#pragma once

#include <QMetaType>
#include <QString>

// Why a messaging operation did not succeed. `code` None means success.
struct MessagingError
{
    enum Code {
        None = 0,
        NotLoggedIn, // the operation needs a logged-in client
        BadCredentials, // the server refused the name or password
        ServerUnreachable, // no connection to the server
        Timeout, // no answer in time
        Cancelled, // replaced by a later request, or the client logged out
        Rejected, // the server or the other party refused the message
        InvalidArgument, // nothing to send, an unknown message, a missing name
        InProgress, // the same message is already being sent
        TransferFailed, // an attachment could not be uploaded or downloaded
        ForbiddenAddress, // an attachment's address is not on the upload host
        RoomJoinFailed,
        StoreUnavailable, // the account's message store cannot be opened
    };

    Code code = None;
    QString description; // for the log; never shown to the learner

    MessagingError() = default;
    MessagingError(Code c, const QString &text = {})
        : code(c)
        , description(text)
    { }
    bool ok() const { return code == None; }
    explicit operator bool() const { return code != None; } // true when there is an error
    friend bool operator==(const MessagingError &a, const MessagingError &b)
    {
        return a.code == b.code;
    }
};

Q_DECLARE_METATYPE(MessagingError)
