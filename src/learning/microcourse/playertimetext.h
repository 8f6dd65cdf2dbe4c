#pragma once

#include <QString>

// The player's time texts: [-]MM:SS below one hour, [-]H:MM:SS from one hour on, "--:--" for an
// unknown time (a negative value). `negative` puts "-" in front (the time still to play).
QString microCourseTimeText(qint64 ms, bool negative = false);

// Whether the seconds field (the last ":"-separated field) of a time text is above 0: the first
// moment a stream has really started playing.
bool timeTextShowsSeconds(const QString &text);
