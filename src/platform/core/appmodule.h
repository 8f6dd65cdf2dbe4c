#pragma once

#include <QString>

#include <utility>

// Parts of the app that live in modules of their own (libraries loaded at run time instead of
// linked, so that a start does not pay for them) are found beside the program, as an installed
// app has them, else where the build put them.
namespace AppModule {

// Loads the module once (it is never unloaded) and answers its exported function `entry`;
// nullptr with `error` set when the module or the function is missing.
QFunctionPointer resolve(
    const QString &fileName, const QString &buildPath, const char *entry, QString *error);

// Lazy's untyped part: resolves `entry` and calls it through `call`; logs a failure.
void *load(const QString &fileName, const QString &buildPath, const char *entry,
    const char *feature, void *(*call)(QFunctionPointer), QString *error);

// One module's object, loaded at the first get() on the main thread, through `entry`, a function
// without arguments that answers it. A module that cannot be had is logged once, naming the
// `feature` it takes away, and answers null from then on with the reason in errorString().
template<typename Module> class Lazy
{
public:
    Lazy(QString fileName, QString buildPath, const char *entry, const char *feature)
        : m_fileName(std::move(fileName))
        , m_buildPath(std::move(buildPath))
        , m_entry(entry)
        , m_feature(feature)
    { }

    Module *get()
    {
        if (!std::exchange(m_tried, true))
            m_module = static_cast<Module *>(
                load(m_fileName, m_buildPath, m_entry, m_feature, &call, &m_error));
        return m_module;
    }
    QString errorString() const { return m_error; }
    bool wasRequested() const { return m_tried; }
    // Tests: `module` from now on; null stands for a module that failed with `error`.
    void replace(Module *module, const QString &error)
    {
        m_tried = true;
        m_module = module;
        m_error = module ? QString() : error;
    }

private:
    static void *call(QFunctionPointer entry) { return reinterpret_cast<Module *(*)()>(entry)(); }

    QString m_fileName;
    QString m_buildPath;
    const char *m_entry;
    const char *m_feature;
    bool m_tried = false;
    Module *m_module = nullptr;
    QString m_error;
};
} // namespace AppModule
