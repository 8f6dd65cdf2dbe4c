#pragma once

#include <QString>

// Creates `path` (if missing) owner-only, before a database opens it: SQLite gives its journal
// files the database's rights. False when it cannot be created or tightened.
bool createOwnerOnlyFile(const QString &path);
