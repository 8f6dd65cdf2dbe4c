#include "platform/foundation/propertylist.h"

#include "platform/storage/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace PropertyList {
namespace {

// Deeper nesting than this is not something the app writes; refusing it keeps a hostile file
// from exhausting the stack.
constexpr int kMaxDepth = 64;

class Reader
{
public:
    explicit Reader(const QByteArray &xml)
        : m_xml(xml)
    { }

    QVariant document(QString *error)
    {
        QVariant root;
        bool sawPlist = false;
        while (!m_xml.atEnd() && m_error.isEmpty()) {
            const auto token = m_xml.readNext();
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!sawPlist) {
                if (m_xml.name() != u"plist") {
                    fail(QStringLiteral("root element is not <plist>"));
                    break;
                }
                sawPlist = true;
                continue;
            }
            if (root.isValid()) {
                fail(QStringLiteral("more than one root value"));
                break;
            }
            root = value(0);
        }
        if (m_error.isEmpty() && m_xml.hasError())
            m_error = m_xml.errorString();
        if (m_error.isEmpty() && !root.isValid())
            m_error = QStringLiteral("no value in the property list");
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return {};
        }
        return root;
    }

private:
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }

    // Called with the reader on a value's start element; leaves it on that value's end element.
    QVariant value(int depth)
    {
        if (depth > kMaxDepth) {
            fail(QStringLiteral("property list nested too deeply"));
            return {};
        }
        const QStringView name = m_xml.name();
        if (name == u"dict")
            return dict(depth);
        if (name == u"array")
            return array(depth);
        if (name == u"true" || name == u"false") {
            const bool v = name == u"true";
            m_xml.skipCurrentElement();
            return v;
        }
        const QString tag = name.toString();
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return {};
        if (tag == u"string")
            return text;
        if (tag == u"integer") {
            bool ok = false;
            const qint64 v = text.trimmed().toLongLong(&ok);
            if (ok)
                return v;
            fail(QStringLiteral("bad integer"));
            return {};
        }
        if (tag == u"real") {
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            if (ok)
                return v;
            fail(QStringLiteral("bad real"));
            return {};
        }
        if (tag == u"data")
            return QByteArray::fromBase64(text.toLatin1());
        if (tag == u"date") {
            QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (d.isValid())
                return d.toUTC();
            fail(QStringLiteral("bad date"));
            return {};
        }
        fail(QStringLiteral("unknown element <%1>").arg(tag));
        return {};
    }

    QVariant dict(int depth)
    {
        QVariantMap map;
        QString key;
        bool haveKey = false;
        while (m_error.isEmpty() && m_xml.readNextStartElement()) {
            if (!haveKey) {
                if (m_xml.name() != u"key") {
                    fail(QStringLiteral("dict value without a key"));
                    return {};
                }
                key = m_xml.readElementText();
                haveKey = true;
                continue;
            }
            QVariant v = value(depth + 1);
            if (!v.isValid())
                return {};
            map.insert(key, v);
            haveKey = false;
        }
        if (haveKey)
            fail(QStringLiteral("dict key without a value"));
        return m_error.isEmpty() && !m_xml.hasError() ? QVariant(map) : QVariant();
    }

    QVariant array(int depth)
    {
        QVariantList list;
        while (m_error.isEmpty() && m_xml.readNextStartElement()) {
            QVariant v = value(depth + 1);
            if (!v.isValid())
                return {};
            list.append(v);
        }
        return m_error.isEmpty() && !m_xml.hasError() ? QVariant(list) : QVariant();
    }

    QXmlStreamReader m_xml;
    QString m_error;
};

void writeValue(QXmlStreamWriter &w, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        w.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!it.value().isValid() || it.value().isNull())
                continue;
            w.writeTextElement(QStringLiteral("key"), it.key());
            writeValue(w, it.value());
        }
        w.writeEndElement();
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        w.writeStartElement(QStringLiteral("array"));
        const QVariantList list = v.toList();
        for (const QVariant &item : list) {
            if (item.isValid() && !item.isNull())
                writeValue(w, item);
        }
        w.writeEndElement();
        return;
    }
    case QMetaType::Bool:
        w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        w.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 17 significant digits read back to the same double; the C locale keeps '.'.
        w.writeTextElement(QStringLiteral("real"),
            std::isfinite(d) ? QString::number(d, 'g', 17) : QStringLiteral("0"));
        return;
    }
    case QMetaType::QByteArray:
        w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
        return;
    case QMetaType::QDateTime:
        w.writeTextElement(QStringLiteral("date"), v.toDateTime().toUTC().toString(Qt::ISODate));
        return;
    case QMetaType::QUrl:
        w.writeTextElement(QStringLiteral("string"), QString::fromUtf8(v.toUrl().toEncoded()));
        return;
    default:
        w.writeTextElement(QStringLiteral("string"), v.toString());
        return;
    }
}

} // namespace

QVariant fromXml(const QByteArray &xml, QString *error)
{
    Reader reader(xml);
    return reader.document(error);
}

QByteArray toXml(const QVariant &root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(-1); // one tab, as the platform's files have it
    w.writeStartDocument();
    w.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    w.writeStartElement(QStringLiteral("plist"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    if (root.isValid() && !root.isNull())
        writeValue(w, root);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QVariant readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return fromXml(file.readAll(), error);
}

bool writeFile(const QString &path, const QVariant &root, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(toXml(root));
    if (!SaveFile::commit(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace PropertyList
