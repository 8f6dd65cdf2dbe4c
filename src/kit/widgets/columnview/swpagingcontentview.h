#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

// What the content view of a paging cell may take: its content (and an extra value), and
// where its page stands in a clip view. Every method has a default, so a view implements what
// it needs; setContentExt() passes the content alone on unless overridden.
class SWPagingContentViewProtocol
{
public:
    virtual ~SWPagingContentViewProtocol() = default;
    virtual void setContent(const QVariant &) { }
    virtual void setContentExt(const QVariant &content, const QVariant &) { setContent(content); }
    virtual void setOffset(double) { }
};

// The content view classes a paging data source may create, by class name. Only registered
// classes are ever made: an identifier that names anything else gives no view.
//
//   SWPagingContentRegistry::registerClass<BannerPage>();
namespace SWPagingContentRegistry {

using Factory = std::function<QWidget *()>;

void registerFactory(const QString &className, Factory factory);
template<class T> void registerClass()
{
    registerFactory(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T; });
}
bool isRegistered(const QString &className);
// A new view of the class, nullptr when the name is not registered.
QWidget *create(const QString &className);

} // namespace SWPagingContentRegistry
