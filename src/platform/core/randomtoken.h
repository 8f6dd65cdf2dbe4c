#pragma once

#include <QString>

// 128 bits from the system's random source as 32 lower-case hex digits: too many to guess, so
// fit for a secret token, a one-time path or a boundary that no content can match by chance.
QString randomToken128();
