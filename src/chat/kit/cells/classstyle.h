#pragma once

#include <QByteArray>
#include <QVariant>

#include <functional>

struct QMetaObject;

// Style values held per class, as a phone's appearance proxy holds them: a value set for a
// class holds for it and its subclasses, unless the subclass has a value of its own.
namespace ClassStyle {

void set(const QMetaObject *cls, const QByteArray &key, const QVariant &value);
// The value of the nearest class in the chain from `cls` up that has one; invalid when none.
QVariant value(const QMetaObject *cls, const QByteArray &key);
// Runs `initialise` for `cls` the first time it is asked (a class's own defaults).
void initialiseOnce(const QMetaObject *cls, const std::function<void()> &initialise);
// Forgets every value and initialisation (tests).
void reset();

} // namespace ClassStyle
