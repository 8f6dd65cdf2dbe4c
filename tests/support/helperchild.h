#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

class QProcess;

// Starts this test program again as its own helper child, with `env` (the variable that makes it
// a helper set in it), its errors passed through; waits for its first line, the word it says once
// it is ready. That line, trimmed; empty when it ended or hung first.
QByteArray startHelperChild(QProcess &child, const QProcessEnvironment &env);
