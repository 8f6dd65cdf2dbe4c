/*
 * Holds only the ZT_DEFINE_MODEL expansion for XUserPlatform; its fields are declared in the
 * header.
 */
#include "api/model/xuserplatform.h"

ZT_DEFINE_MODEL(XUserPlatform)
