/*
 * Renders a row as one log string: its address in hex, identifier, cell class name, and the
 * content and ext as QDebug prints them.
 */
#include "kit/list/sxcellobj.h"

#include <QDebug>

QString SXCellObj::debugDescription() const
{
    QString content;
    QDebug(&content).noquote() << this->content.data();
    QString extText;
    QDebug(&extText).noquote() << ext;
    return QStringLiteral("<SXCellObj: %1 identifier:%2 clazz:%3 content:%4\next:%5>")
        .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16), identifier, clazz.name,
            content.trimmed(), extText.trimmed());
}
