/*
 * Points AppDirs at the temporary folder while alive, clearing that root on destruction.
 */
#include "support/testdatadir.h"

#include "platform/core/appdirs.h"

TestDataDir::TestDataDir()
{
    AppDirs::setRoot(m_dir.path());
}

TestDataDir::~TestDataDir()
{
    AppDirs::setRoot(QString());
}
