#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcZhitu)

// A soft assert: logs the failed condition and takes the recovery action instead of aborting,
// because a phone app should degrade, not crash.
//   ZT_ASSERT(reply, return);
#define ZT_ASSERT(cond, action)                                                                    \
    if (Q_LIKELY(cond)) {                                                                          \
    } else {                                                                                       \
        qCWarning(lcZhitu, "soft assert \"%s\" failed at %s:%d", #cond, __FILE__, __LINE__);       \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (0)
