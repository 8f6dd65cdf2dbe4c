/*
 * Converts values between JSON, QVariant, text and the typed QObject properties that a
 * PropertyAttr describes, without depending on the locale. Text numbers are first reduced to a
 * trimmed ASCII buffer, checked against a strict decimal grammar and then read with
 * std::from_chars. Every number property is written through writeInteger or writeDouble, so
 * clamping and truncation live in one place, and those two reach the object through put and
 * detail::writeProperty. writeJson and writeVariant choose a rule from attr.kind and report
 * whether the value was taken. qtDatePattern and parseDate turn ICU date patterns into Qt ones and
 * apply a default zone.
 */
#include "kit/model/modelconvert.h"

#include "kit/model/atcmodel.h"
#include "platform/core/safenumbers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>

namespace zt::model {

namespace {

// Takes the value by copy so that its address can be handed to writeProperty; the caller must pick
// the T that matches the property's kind.
template<class T> void put(QObject *object, const PropertyAttr &attr, T value)
{
    detail::writeProperty(object, attr, &value);
}

// The value starts value-initialized (0, false or empty) before readProperty is asked to fill it.
template<class T> T get(QObject *object, const PropertyAttr &attr)
{
    T value {};
    detail::readProperty(object, attr, &value);
    return value;
}

// Saturating conversion from qint64 to T: clamped<int>(5000000000) gives 2147483647, and
// clamped<uint>(-3) gives 0.
template<class T> T clamped(qint64 v)
{
    constexpr T lo = std::numeric_limits<T>::min();
    constexpr T hi = std::numeric_limits<T>::max();
    if constexpr (std::is_unsigned_v<T>) {
        if (v < 0)
            return 0;
        // Both sides are cast to quint64 so the comparison is unsigned; v is known to be
        // non-negative here. For qulonglong no qint64 can exceed hi.
        if (quint64(v) > quint64(hi))
            return hi;
        return T(v);
    } else {
        if (v < qint64(lo))
            return lo;
        if (v > qint64(hi))
            return hi;
        return T(v);
    }
}

// Number texts are short: kept on the stack, so filling numbers from texts stays cheap.
using Latin1Buffer = QVarLengthArray<char, 64>;

// Trims white space and copies the text into a byte buffer. Any character above 0x7f sets *ok to
// false and returns an empty buffer, so non-ASCII digits are rejected instead of being passed on
// to from_chars.
Latin1Buffer trimmedLatin1(QStringView text, bool *ok)
{
    const QStringView t = text.trimmed();
    Latin1Buffer out;
    out.reserve(t.size());
    for (QChar c : t) {
        // The check runs after trimming, so Unicode white space at either end is removed rather
        // than rejected.
        if (c.unicode() > 0x7f) {
            *ok = false;
            return {};
        }
        out.append(char(c.unicode()));
    }
    *ok = true;
    return out;
}

// The same for a text in any encoding; ASCII bytes (JSON keeps number texts so) are copied
// without making a QString.
Latin1Buffer trimmedLatin1(QAnyStringView text, bool *ok)
{
    // visit dispatches on how the text is stored: UTF-16 goes to the QStringView overload, and
    // Latin-1 or UTF-8 bytes take the byte path below.
    return text.visit([ok](auto view) -> Latin1Buffer {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            return trimmedLatin1(view, ok);
        } else {
            const auto *bytes = reinterpret_cast<const char *>(view.data());
            qsizetype begin = 0;
            qsizetype end = view.size();
            for (qsizetype i = begin; i < end; ++i) {
                // A byte above 0x7f is a non-ASCII Latin-1 character or part of a UTF-8 sequence.
                // Such text is converted to UTF-16 so trimming and rejection follow exactly the
                // same rules as the other path.
                if (uchar(bytes[i]) > 0x7f)
                    return trimmedLatin1(QStringView(view.toString()), ok);
            }
            // QStringView::trimmed's white space within ASCII.
            const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
            while (begin < end && isSpace(bytes[begin]))
                ++begin;
            while (end > begin && isSpace(bytes[end - 1]))
                --end;
            *ok = true;
            return Latin1Buffer(bytes + begin, bytes + end);
        }
    });
}

// Accepts the whole buffer only if it reads as [+|-]digits[.digits][(e|E)[+|-]digits]. For example
// "5.", ".5" and "-1e3" pass, while "", ".", "1e", "0x1F", "inf" and "1,000" fail.
bool isDecimalSyntax(const Latin1Buffer &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    // Digits on either side of the point count together, so a lone "." or a bare sign is rejected
    // here.
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    // Any leftover character, such as a letter or a second point, makes the text invalid.
    return i == n;
}

// The scalar metatypes that writeVariant treats as plain numbers and reads with toLongLong. Its
// callers check Double, Float, ULong and ULongLong first where those need other handling.
bool isNumericVariant(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

// Walks the ICU pattern once. Quoted text and non-letters are copied as they are, and each run of
// one repeated letter becomes a Qt field. For example "yyyy-MM-dd'T'HH:mm:ss.SSSZ" becomes
// "yyyy-MM-dd'T'HH:mm:ss.zzzt".
QString qtDatePattern(QStringView icu)
{
    QString out;
    // The extra room is slack, because a run can grow when it is mapped (for example "a" becomes
    // "AP").
    out.reserve(icu.size() + 4);
    qsizetype i = 0;
    const qsizetype n = icu.size();
    while (i < n) {
        const QChar c = icu[i];
        if (c == u'\'') {
            // Quoted text (and '' for a quote) means the same in both pattern languages.
            qsizetype j = i + 1;
            // A doubled quote ('') ends the search at once, so it is copied as the two-character
            // quote pair.
            while (j < n && icu[j] != u'\'')
                ++j;
            out += icu.mid(i, std::min(j + 1, n) - i);
            // An unterminated quote such as "'T" is closed here, which yields "'T'", so the Qt
            // pattern stays balanced.
            if (j >= n)
                out += u'\'';
            i = j + 1;
            continue;
        }
        // Separators such as '-', ':', '.' and ' ' are copied literally.
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            out += c;
            ++i;
            continue;
        }
        // run counts the repeats of the letter, so "yyyy" gives run 4 and consumes all four
        // letters.
        qsizetype run = 1;
        while (i + run < n && icu[i + run] == c)
            ++run;
        i += run;
        switch (c.unicode()) {
        case 'y':
        case 'u':
            // Only a run of exactly 2 gives a two-digit year; runs of 1, 3, 4 or more give "yyyy".
            out += run == 2 ? u"yy" : u"yyyy";
            break;
        case 'M':
        case 'L':
            out += run == 1 ? u"M" : run == 2 ? u"MM" : run == 3 ? u"MMM" : u"MMMM";
            break;
        case 'd':
            out += run == 1 ? u"d" : u"dd";
            break;
        case 'H':
        case 'k':
            out += run == 1 ? u"H" : u"HH";
            break;
        case 'h':
        case 'K':
            out += run == 1 ? u"h" : u"hh";
            break;
        case 'm':
            out += run == 1 ? u"m" : u"mm";
            break;
        case 's':
            out += run == 1 ? u"s" : u"ss";
            break;
        case 'S':
            // Three or more S give Qt's three-digit milliseconds; one or two give the
            // variable-width "z".
            out += run >= 3 ? u"zzz" : u"z";
            break;
        case 'a':
            out += u"AP";
            break;
        case 'E':
            // Runs of one to three E give the short day name, and four or more give the long name.
            out += run <= 3 ? u"ddd" : u"dddd";
            break;
        case 'z':
        case 'Z':
        case 'x':
        case 'X':
        case 'O':
        case 'v':
        case 'V':
            // A run of any length of any zone letter becomes a single Qt "t".
            out += u't';
            break;
        default:
            // A field Qt cannot read (era, week, quarter): keep it as text so nothing matches
            // by accident.
            out += u'\'' + QString(run, c) + u'\'';
            break;
        }
    }
    return out;
}

std::optional<double> parseDecimal(QAnyStringView text)
{
    bool ok = false;
    const Latin1Buffer s = trimmedLatin1(text, &ok);
    // After this check the buffer holds at least one digit, so reading *begin below is in bounds.
    if (!ok || !isDecimalSyntax(s))
        return std::nullopt;
    const char *begin = s.constData();
    const char *end = begin + s.size();
    // std::from_chars does not accept a leading '+', so the sign is skipped here. "+2.5" is read
    // as "2.5".
    if (*begin == '+')
        ++begin;
    double value = 0;
    // from_chars ignores the locale, so "2.5" parses the same everywhere and a comma never acts as
    // the decimal point.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::nullopt;
    // Values that overflow a double, such as "1e999", are rejected rather than turned into
    // infinity.
    if (ec == std::errc::result_out_of_range)
        return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(QAnyStringView text)
{
    bool ok = false;
    const Latin1Buffer s = trimmedLatin1(text, &ok);
    // The empty check keeps *begin in bounds. A lone "+" leaves an empty range, which from_chars
    // rejects.
    if (!ok || s.isEmpty())
        return std::nullopt;
    const char *begin = s.constData();
    const char *end = begin + s.size();
    if (*begin == '+')
        ++begin;
    qint64 value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Overflow ("9223372036854775808") and trailing characters ("1.5" stops at '.') are both
    // rejected, which lets callers fall back to parseDecimal.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

QString numberText(double value)
{
    // NaN and infinities give a null string.
    if (!std::isfinite(value))
        return {};
    // Whole values below 9e18, which is inside the qint64 range, print with no point or exponent:
    // 1e15 gives "1000000000000000".
    if (std::trunc(value) == value && std::fabs(value) < 9.0e18)
        return QString::number(qint64(value));
    // The 'f' format always has three fraction digits and rounds: 3.14159 gives "3.142", and 2.5
    // gives "2.500", which is trimmed below to "2.5".
    QString text = QString::number(value, 'f', 3);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value such as -0.0001 rounds to "-0.000" and trims to "-0". It is shown as
    // "0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

namespace {

// The JSON rules below read a QJsonValue or, while walking an object or array, a reference into
// it (which costs no copy); both offer the same calls.
template<class Json> QString jsonNumberText(const Json &number)
{
    // JSON booleans print as "1" and "0".
    if (number.type() == QJsonValue::Bool)
        return number.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    const double d = number.toDouble();
    // toInteger returns the 64-bit integer the value holds, so a large whole number is printed
    // from that integer and not from its rounded double.
    if (std::trunc(d) == d && std::fabs(d) < 9.0e18)
        return QString::number(number.toInteger(qint64(d)));
    // Fractions and magnitudes of 9e18 or more use the double rules.
    return numberText(d);
}

} // namespace

// Both overloads share the template, so a reference into a JSON object or array is formatted
// without copying it.
QString numberText(const QJsonValue &number)
{
    return jsonNumberText(number);
}

QString numberText(QJsonValueConstRef number)
{
    return jsonNumberText(number);
}

void writeDouble(QObject *object, const PropertyAttr &attr, double value)
{
    // Non-number kinds fall through to default and are left unchanged.
    switch (attr.kind) {
    case PropertyKind::Bool:
        // Any non-zero value gives true, and that includes NaN.
        put(object, attr, value != 0);
        break;
    case PropertyKind::Int:
        put(object, attr, truncatedInteger<int>(value));
        break;
    case PropertyKind::UInt:
        put(object, attr, truncatedInteger<uint>(value));
        break;
    case PropertyKind::LongLong:
        put(object, attr, truncatedInteger<qlonglong>(value));
        break;
    case PropertyKind::ULongLong:
        put(object, attr, truncatedInteger<qulonglong>(value));
        break;
    case PropertyKind::Double:
        put(object, attr, value);
        break;
    case PropertyKind::Float:
        put(object, attr, narrowedFloat(value));
        break;
    default:
        break;
    }
}

// Integer input is clamped into narrower integer properties and converted to floating point for
// Double and Float.
void writeInteger(QObject *object, const PropertyAttr &attr, qint64 value)
{
    switch (attr.kind) {
    case PropertyKind::Bool:
        put(object, attr, value != 0);
        break;
    case PropertyKind::Int:
        put(object, attr, clamped<int>(value));
        break;
    case PropertyKind::UInt:
        put(object, attr, clamped<uint>(value));
        break;
    case PropertyKind::LongLong:
        // qlonglong has the same range as qint64, so no clamping is needed.
        put(object, attr, qlonglong(value));
        break;
    case PropertyKind::ULongLong:
        // Negative values become 0.
        put(object, attr, clamped<qulonglong>(value));
        break;
    case PropertyKind::Double:
        // Integers above 2^53 may round when they become a double.
        put(object, attr, double(value));
        break;
    case PropertyKind::Float:
        put(object, attr, float(value));
        break;
    default:
        break;
    }
}

// Each number kind is widened to double. 64-bit values above 2^53 can lose low digits on the way.
double readDouble(QObject *object, const PropertyAttr &attr)
{
    switch (attr.kind) {
    case PropertyKind::Bool:
        return get<bool>(object, attr) ? 1 : 0;
    case PropertyKind::Int:
        return get<int>(object, attr);
    case PropertyKind::UInt:
        return get<uint>(object, attr);
    case PropertyKind::LongLong:
        return double(get<qlonglong>(object, attr));
    case PropertyKind::ULongLong:
        return double(get<qulonglong>(object, attr));
    case PropertyKind::Double:
        return get<double>(object, attr);
    case PropertyKind::Float:
        return get<float>(object, attr);
    default:
        // Properties that are not numbers read as 0.
        return 0;
    }
}

namespace {

template<class Json> bool writeJson(QObject *object, const PropertyAttr &attr, const Json &value)
{
    const QJsonValue::Type type = value.type();
    // Number properties take only JSON numbers and booleans. Strings, null, arrays and objects are
    // refused, and the property keeps its value.
    if (isNumberKind(attr.kind)) {
        if (type == QJsonValue::Bool) {
            writeInteger(object, attr, value.toBool() ? 1 : 0);
            return true;
        }
        if (type != QJsonValue::Double)
            return false;
        const double d = value.toDouble();
        // Whole numbers inside the qint64 range go through writeInteger with the exact stored
        // integer. Anything else, such as 3.7, goes through writeDouble.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e18)
            writeInteger(object, attr, value.toInteger(qint64(d)));
        else
            writeDouble(object, attr, d);
        return true;
    }
    // Other kinds need the matching JSON type. JsonValue takes anything, and Variant takes
    // anything except null. Url, DateTime, Model and ModelList reach default and are refused.
    switch (attr.kind) {
    case PropertyKind::String:
        if (type != QJsonValue::String)
            return false;
        put(object, attr, value.toString());
        return true;
    case PropertyKind::JsonValue:
        // null and undefined are stored here as well.
        put(object, attr, QJsonValue(value));
        return true;
    case PropertyKind::JsonArray:
        if (type != QJsonValue::Array)
            return false;
        put(object, attr, value.toArray());
        return true;
    case PropertyKind::JsonObject:
        if (type != QJsonValue::Object)
            return false;
        put(object, attr, value.toObject());
        return true;
    case PropertyKind::Variant:
        if (type == QJsonValue::Null)
            return false;
        put(object, attr, value.toVariant());
        return true;
    case PropertyKind::VariantList:
        if (type != QJsonValue::Array)
            return false;
        put(object, attr, value.toArray().toVariantList());
        return true;
    case PropertyKind::VariantMap:
        if (type != QJsonValue::Object)
            return false;
        put(object, attr, value.toObject().toVariantMap());
        return true;
    default:
        return false;
    }
}

} // namespace

bool writeJsonStrict(QObject *object, const PropertyAttr &attr, const QJsonValue &value)
{
    return writeJson(object, attr, value);
}

bool writeJsonStrict(QObject *object, const PropertyAttr &attr, QJsonValueConstRef value)
{
    return writeJson(object, attr, value);
}

void clearProperty(QObject *object, const PropertyAttr &attr)
{
    switch (attr.kind) {
    case PropertyKind::String:
        put(object, attr, QString());
        break;
    case PropertyKind::Url:
        put(object, attr, QUrl());
        break;
    case PropertyKind::DateTime:
        put(object, attr, QDateTime());
        break;
    case PropertyKind::Model:
        // Model properties are reset through their model class, using an empty pointer or an empty
        // list.
        attr.modelClass->writeModel(object, attr, {});
        break;
    case PropertyKind::ModelList:
        attr.modelClass->writeList(object, attr, {});
        break;
    case PropertyKind::JsonValue:
        put(object, attr, QJsonValue());
        break;
    case PropertyKind::JsonArray:
        put(object, attr, QJsonArray());
        break;
    case PropertyKind::JsonObject:
        put(object, attr, QJsonObject());
        break;
    case PropertyKind::Variant:
        put(object, attr, QVariant());
        break;
    case PropertyKind::VariantList:
        put(object, attr, QVariantList());
        break;
    case PropertyKind::VariantMap:
        put(object, attr, QVariantMap());
        break;
    default:
        break; // numbers keep their value
    }
}

bool hasValue(QObject *object, const PropertyAttr &attr)
{
    // Number properties always count as holding a value.
    if (isNumberKind(attr.kind))
        return true;
    switch (attr.kind) {
    case PropertyKind::String:
        // An empty but non-null string counts as a value, while the null QString written by
        // clearProperty does not.
        return !get<QString>(object, attr).isNull();
    case PropertyKind::Url:
        return !get<QUrl>(object, attr).isEmpty();
    case PropertyKind::DateTime:
        return get<QDateTime>(object, attr).isValid();
    case PropertyKind::Model:
        return !attr.modelClass->readModel(object, attr.index).isNull();
    case PropertyKind::ModelList:
        // A model list counts as a value even when it is empty.
        return true;
    case PropertyKind::JsonValue:
        // Only undefined counts as no value; a JSON null counts as a value.
        return !get<QJsonValue>(object, attr).isUndefined();
    case PropertyKind::Variant:
        return get<QVariant>(object, attr).isValid();
    default:
        // The container kinds (JsonArray, JsonObject, VariantList, VariantMap) always count as
        // holding a value.
        return true;
    }
}

bool writeVariant(QObject *object, const PropertyAttr &attr, const QVariant &value)
{
    const QMetaType type = value.metaType();
    // An invalid variant or one holding nullptr is refused by number properties, which keep their
    // value. Every other kind is cleared and the write counts as taken.
    if (!value.isValid() || type == QMetaType::fromType<std::nullptr_t>()) {
        if (isNumberKind(attr.kind))
            return false;
        clearProperty(object, attr);
        return true;
    }
    if (isNumberKind(attr.kind)) {
        // Floating-point input goes through writeDouble, so 3.7 written to an int property goes
        // through truncatedInteger.
        if (type.id() == QMetaType::Double || type.id() == QMetaType::Float) {
            writeDouble(object, attr, value.toDouble());
            return true;
        }
        // Unsigned values above the qint64 maximum go through double so they are not reinterpreted
        // as negative: 18446744073709551615 is written as about 1.8e19.
        if (type.id() == QMetaType::ULongLong || type.id() == QMetaType::ULong) {
            const qulonglong u = value.toULongLong();
            if (u > qulonglong(std::numeric_limits<qint64>::max()))
                writeDouble(object, attr, double(u));
            else
                writeInteger(object, attr, qint64(u));
            return true;
        }
        // Bool, char and the other integer types are read as qint64 and then clamped by
        // writeInteger.
        if (isNumericVariant(type)) {
            writeInteger(object, attr, value.toLongLong());
            return true;
        }
        // The integer parser runs first so that a long id in text stays exact. "3.5" falls through
        // to parseDecimal, and "abc" is refused.
        if (type.id() == QMetaType::QString) {
            const QString text = value.toString();
            if (const auto i = parseInteger(text)) {
                writeInteger(object, attr, *i);
                return true;
            }
            if (const auto d = parseDecimal(text)) {
                writeDouble(object, attr, *d);
                return true;
            }
            return false;
        }
        // A QJsonValue follows the strict JSON rules, so a JSON string is refused here.
        if (type.id() == QMetaType::QJsonValue)
            return writeJsonStrict(object, attr, value.toJsonValue());
        return false;
    }
    switch (attr.kind) {
    // Numbers are accepted as their text: doubles through numberText ("3.142"), and integer and
    // bool variants through QString::number, so true becomes "1". Of the JSON values, only strings
    // are accepted.
    case PropertyKind::String:
        if (type.id() == QMetaType::QString) {
            put(object, attr, value.toString());
            return true;
        }
        if (type.id() == QMetaType::Double || type.id() == QMetaType::Float) {
            put(object, attr, numberText(value.toDouble()));
            return true;
        }
        if (isNumericVariant(type)) {
            put(object, attr, QString::number(value.toLongLong()));
            return true;
        }
        if (type.id() == QMetaType::QJsonValue && value.toJsonValue().isString()) {
            put(object, attr, value.toJsonValue().toString());
            return true;
        }
        return false;
    case PropertyKind::Url:
        // A string variant is converted to a URL by QVariant. Other types are refused.
        if (type.id() == QMetaType::QUrl || type.id() == QMetaType::QString) {
            put(object, attr, value.toUrl());
            return true;
        }
        return false;
    case PropertyKind::DateTime:
        // Only a real QDateTime is accepted; date text is refused.
        if (type.id() != QMetaType::QDateTime)
            return false;
        put(object, attr, value.toDateTime());
        return true;
    case PropertyKind::Model: {
        // The variant must hold a registered model pointer type. A null pointer of that type is
        // accepted and written as empty.
        const ModelClass *cls = modelClassForPointerType(type.id());
        if (!cls)
            return false;
        const ATCModelPtr model = cls->pointerFromVariant(value);
        // A non-null model must inherit the property's model class.
        if (model && !model->metaObject()->inherits(attr.modelClass->metaObject))
            return false;
        attr.modelClass->writeModel(object, attr, model);
        return true;
    }
    case PropertyKind::ModelList: {
        ATCModelList list;
        // The value is either a registered model list or a QVariantList. A QVariantList element of
        // an unregistered type refuses the whole write.
        if (const ModelClass *cls = modelClassForListType(type.id())) {
            list = cls->listFromVariant(value);
        } else if (type.id() == QMetaType::QVariantList) {
            for (const QVariant &element : value.toList()) {
                const ModelClass *elementClass = modelClassForPointerType(element.metaType().id());
                if (!elementClass)
                    return false;
                list.append(elementClass->pointerFromVariant(element));
            }
        } else {
            return false;
        }
        // Every element is checked before anything is written, so a null element or one of the
        // wrong class leaves the property untouched.
        for (const ATCModelPtr &m : std::as_const(list)) {
            if (!m || !m->metaObject()->inherits(attr.modelClass->metaObject))
                return false;
        }
        attr.modelClass->writeList(object, attr, list);
        return true;
    }
    case PropertyKind::JsonValue:
        // Any variant is accepted. Types other than QJsonValue are converted with
        // QJsonValue::fromVariant.
        put(object, attr,
            type.id() == QMetaType::QJsonValue ? value.toJsonValue()
                                               : QJsonValue::fromVariant(value));
        return true;
    case PropertyKind::JsonArray:
        if (type.id() == QMetaType::QJsonArray) {
            put(object, attr, value.toJsonArray());
            return true;
        }
        // A QStringList is taken through toList, the same way as a QVariantList.
        if (type.id() == QMetaType::QVariantList || type.id() == QMetaType::QStringList) {
            put(object, attr, QJsonArray::fromVariantList(value.toList()));
            return true;
        }
        return false;
    case PropertyKind::JsonObject:
        if (type.id() == QMetaType::QJsonObject) {
            put(object, attr, value.toJsonObject());
            return true;
        }
        if (type.id() == QMetaType::QVariantMap) {
            put(object, attr, QJsonObject::fromVariantMap(value.toMap()));
            return true;
        }
        return false;
    case PropertyKind::Variant:
        put(object, attr, value);
        return true;
    case PropertyKind::VariantList:
        // A QJsonArray is converted element by element. Any other variant that QVariant can turn
        // into a list is accepted.
        if (type.id() == QMetaType::QJsonArray) {
            put(object, attr, value.toJsonArray().toVariantList());
            return true;
        }
        if (!value.canConvert<QVariantList>())
            return false;
        put(object, attr, value.toList());
        return true;
    case PropertyKind::VariantMap:
        if (type.id() == QMetaType::QJsonObject) {
            put(object, attr, value.toJsonObject().toVariantMap());
            return true;
        }
        // Only a QVariantMap or a QJsonObject is accepted.
        if (type.id() != QMetaType::QVariantMap)
            return false;
        put(object, attr, value.toMap());
        return true;
    default:
        return false;
    }
}

QDateTime parseDate(const QString &text, const QString &qtPattern, const QTimeZone &zone)
{
    // The pattern is expected in Qt form, as produced by qtDatePattern. When it holds "t" and the
    // text carries a zone, the result is no longer LocalTime and keeps that zone.
    QDateTime parsed = QDateTime::fromString(text, qtPattern);
    // Text that does not match the pattern gives an invalid QDateTime.
    if (!parsed.isValid())
        return {};
    // No zone in the text: the wall-clock time is in the class's zone (invalid = the system's).
    if (parsed.timeSpec() == Qt::LocalTime && zone.isValid())
        parsed = QDateTime(parsed.date(), parsed.time(), zone);
    return parsed;
}

} // namespace zt::model
