#pragma once

#include <QString>

#include <optional>

// The chapter player's last position, one per internal account, in the disk cache under the
// account's login name directly followed by "kivanto", without time-out. The player writes it;
// the course screen and the training plans replay it into the study store; an accepted upload
// of the same chapter at or past its position deletes it.
struct PlayCheckpoint
{
    double saveProgress = 0; // whole seconds played
    QString course_id;
    QString chapterId;
    qint64 duationTime = 0; // chapter length in whole seconds; nobody reads it back

    // "<login name>kivanto" of the bound internal account; empty without one (nothing is then
    // read, written or deleted).
    static QString key();
    // Replaces the account's checkpoint. False without an internal account.
    static bool write(
        qint64 seconds, const QString &courseId, const QString &chapterId, qint64 durationSeconds);
    // The account's checkpoint, or nothing (no account, none stored, or not a record).
    static std::optional<PlayCheckpoint> read();
    static void remove();
    // Saves the checkpoint's position into the study store (which keeps only an advance).
    static void replay();
};
