#include "walkregistry.h"

#include <map>

namespace {
// Built on first use, so registrations from the walks' own static initialisers find it.
std::map<QString, WalkRegistry::Function> &walks()
{
    static std::map<QString, WalkRegistry::Function> all;
    return all;
}
} // namespace

bool WalkRegistry::add(const QString &name, Function function)
{
    walks()[name] = std::move(function);
    return true;
}

QStringList WalkRegistry::names()
{
    QStringList out;
    for (const auto &[name, function] : walks())
        out << name;
    return out;
}

WalkRegistry::Function WalkRegistry::find(const QString &name)
{
    const auto it = walks().find(name);
    return it == walks().end() ? Function() : it->second;
}
