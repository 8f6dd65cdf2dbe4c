#pragma once

#include <QTemporaryDir>

// Points every store of the app (settings, caches, documents) at a fresh temporary folder for the
// life of the object, so tests never see each other's files or the user's.
class TestDataDir final
{
public:
    TestDataDir();
    ~TestDataDir();
    TestDataDir(const TestDataDir &) = delete;
    TestDataDir &operator=(const TestDataDir &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
