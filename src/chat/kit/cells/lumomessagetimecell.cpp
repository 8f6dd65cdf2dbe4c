/*
 * Shows a time separator row as a single label inset within the cell. The constructor sets grey
 * 12-pixel plain text; setTitle stores the text and shows it, and each resize refits the label.
 */
#include "chat/kit/cells/lumomessagetimecell.h"

#include "chat/kit/cells/messagecellgeometry.h"

#include <QLabel>

namespace {
constexpr int kInset = 5;
}

LumoMessageTimeCell::LumoMessageTimeCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(TableViewCell::Style::Default, reuseIdentifier, parent)
    , m_titleLabel(new QLabel(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Plain text, so a title is never read as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAttribute(Qt::WA_TranslucentBackground);
    QFont font;
    font.setPixelSize(12);
    setTitleLabelFont(font);
    setTitleLabelColor(Qt::gray);
}

QString LumoMessageTimeCell::cellIdentifier()
{
    return timeCellIdentifier();
}

void LumoMessageTimeCell::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void LumoMessageTimeCell::setTitleLabelFont(const QFont &font)
{
    m_titleLabel->setFont(font);
}

void LumoMessageTimeCell::setTitleLabelColor(const QColor &color)
{
    // name() gives #RRGGBB, so any alpha in the colour is dropped.
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void LumoMessageTimeCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    // An inset of 5 on each side: a 320×30 row gives a 310×20 label at (5,5).
    m_titleLabel->setGeometry(rect().adjusted(kInset, kInset, -kInset, -kInset));
}
