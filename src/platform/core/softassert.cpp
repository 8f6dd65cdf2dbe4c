/*
 * Defines the logging category that ZT_ASSERT warnings are written under.
 */
#include "platform/core/softassert.h"

Q_LOGGING_CATEGORY(lcZhitu, "zhitu")
