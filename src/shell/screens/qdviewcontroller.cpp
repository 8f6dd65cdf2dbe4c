/*
 * Pairs each plain screen's appear and disappear with its QDPageLog, and adds the login gate to
 * the segue check.
 */
#include "shell/screens/qdviewcontroller.h"

#include "shell/screens/qdsegues.h"

QDViewController::QDViewController(QWidget *parent)
    : SXViewController(parent)
{ }

QString QDViewController::pageName() const
{
    return QDPageNames::forClass(className());
}

void QDViewController::viewWillAppear(bool animated)
{
    SXViewController::viewWillAppear(animated);
    // A screen with no page name begins nothing. Its end() on disappear then finds no open page
    // and sends nothing.
    if (const QString name = pageName(); !name.isEmpty())
        m_pageLog.begin(name);
}

void QDViewController::viewWillDisappear(bool animated)
{
    SXViewController::viewWillDisappear(animated);
    m_pageLog.end();
}

bool QDViewController::shouldPerformSegue(const QString &identifier, QObject *sender)
{
    return SXViewController::shouldPerformSegue(identifier, sender)
        && QDSegues::shouldPerform(this, identifier);
}
