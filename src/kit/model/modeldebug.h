#pragma once

#include <QString>
#include <QVariant>

namespace zt::model {

// A value in debug form: a text between double quotes, a number as "@(n)", a URL as "URL(...)",
// a list as "(\n" + "element,\n"... + ")", a map as "{\n" + "   key = value ;\n"... + "}", a model
// as its debugDescription(); nested values nest.
QString debugText(const QVariant &value);

} // namespace zt::model
