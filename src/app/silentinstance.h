#pragma once

#include <QString>

#include <functional>

class QMessageBox;

// What a launch says when another instance holds the data folder but took no URLs in time: it
// must not run on the folder, and the learner, who started it from a desktop where standard error
// shows nowhere, would otherwise see nothing happen.
inline constexpr char kSilentInstanceText[] = "知途已在这个数据文件夹上运行，但没有回应";

// Opens the message box non-modally (no window of ours stands yet); `closed` runs once it is
// dismissed. The box deletes itself then.
QMessageBox *openSilentInstanceAlert(std::function<void()> closed);

// Says it on standard error and in the box, and runs the event loop until the box is closed;
// with `screenshotPath`, saves a PNG of the box there and closes it at once. Returns the exit
// status of the launch (1).
int tellSilentInstance(const QString &screenshotPath);
