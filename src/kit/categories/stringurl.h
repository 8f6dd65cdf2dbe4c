#pragma once

#include <QHash>
#include <QString>
#include <QStringConverter>
#include <QVariantMap>

// URL texts: encoding, decoding, and the parts of a URL text. Nothing here throws or fails on
// odd input; decoding answers a null string when an escape is invalid.

// Percent-encodes every character (its bytes in `encoding`) except ASCII letters, digits and
// "-._~"; so reserved characters, quotes and spaces are always encoded.
QString urlEncode(QStringView text, QStringConverter::Encoding encoding = QStringConverter::Utf8);
// Replaces every percent escape by its character in `encoding`; null when an escape is malformed
// or its bytes are invalid in that encoding.
QString urlDecode(QStringView text, QStringConverter::Encoding encoding = QStringConverter::Utf8);
// Percent-encodes in UTF-8 only what may not stand in a URL, keeping ASCII letters, digits and
// "!$&'()*+,-./:;=?@_~%#[]": a text that already is a URL, or holds escapes, stays as it is.
QString urlEncodedString(QStringView text);

// The query of a URL text as key -> value, not decoded: cut at the first "#", the part after the
// first "?" split at "&"; "k" gives k -> "", "k=v=w" gives k -> v; a later key wins.
QHash<QString, QString> urlQuery(QStringView urlText);
// The text before the first "#", then before the first "?".
QString urlPath(QStringView urlText);
// The text after the first "#", or empty.
QString urlAnchor(QStringView urlText);

// "key=value" pairs joined by "&", in the given order; nothing encoded.
QString urlQueryString(const QList<std::pair<QString, QString>> &pairs);
QString urlQueryString(const QVariantMap &entries); // in key order
