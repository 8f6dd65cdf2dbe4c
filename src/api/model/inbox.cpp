/*
 * Defines the inbox message model; its fields and read check are all in the header.
 */
#include "api/model/inbox.h"

ZT_DEFINE_MODEL(MyMessagelistModel)
