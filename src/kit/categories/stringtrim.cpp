/*
 * Trims with QStringView::trimmed, which strips Unicode white space at both ends, and copies the
 * rest.
 */
#include "kit/categories/stringtrim.h"

QString sx_trim(QStringView text)
{
    return text.trimmed().toString();
}
