#pragma once

#include <QString>

// The device's advertising identifier as upper-case hyphenated UUID text. Linux keeps no such
// identifier, so the answer is the all-zero UUID, which is also what the phone answers when the
// learner limits ad tracking; servers treat it as "unknown device".
QString advertisingIdentifier();
