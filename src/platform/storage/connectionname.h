#pragma once

#include <QString>

// A name for a new QtSql connection that no other one in the process has: a connection belongs
// to one thread, so every store, cache and checkpoint opens its own. `purpose` shows in the name.
QString uniqueConnectionName(const char *purpose);
