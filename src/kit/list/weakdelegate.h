#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly: an interface pointer that reads as null once its object is gone.
// Delegates are QObjects that implement the interface `I`.
template<class I> class WeakDelegate
{
public:
    template<class D> void set(D *delegate)
    {
        m_object = delegate;
        m_interface = delegate;
    }
    void clear()
    {
        m_object.clear();
        m_interface = nullptr;
    }
    I *get() const { return m_object ? m_interface : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    I *operator->() const { return get(); }

private:
    QPointer<QObject> m_object;
    I *m_interface = nullptr;
};
