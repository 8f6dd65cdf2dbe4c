#include "training/orders/ordercells.h"

#include "api/model/training.h"
#include "platform/ui/style.h"
#include "training/text/plainlabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 12;

template<class Cell> QString classNameOf()
{
    return QString::fromLatin1(Cell::staticMetaObject.className());
}

void whiteBackground(QWidget *cell)
{
    cell->setAutoFillBackground(true);
    QPalette p = cell->palette();
    p.setColor(QPalette::Window, Qt::white);
    cell->setPalette(p);
}
} // namespace

_OrderTextCell::_OrderTextCell(QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier(), parent)
    , m_myTextLabel(plainLabel(this, 15))
{
    whiteBackground(this);
}

QString _OrderTextCell::reuseIdentifier()
{
    return classNameOf<_OrderTextCell>();
}

void _OrderTextCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    m_myTextLabel->setGeometry(kMargin, 0, width() - 2 * kMargin, height());
}

_OrderGoodCell::_OrderGoodCell(QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier(), parent)
{
    whiteBackground(this);
}

QString _OrderGoodCell::reuseIdentifier()
{
    return classNameOf<_OrderGoodCell>();
}

void _OrderGoodCell::setModel(const QSharedPointer<planOrderModel> &model)
{
    m_model = model;
    m_lines.show(this, model ? GoodsLine::forOrderScreen(*model) : QList<GoodsLine>());
    m_lines.layout(8, width());
}

void _OrderGoodCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_lines.clear();
    m_model.reset();
}

void _OrderGoodCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    m_lines.layout(8, width());
}

_OrderPriceCell::_OrderPriceCell(QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier(), parent)
    , m_priceLabel(plainLabel(this, 15))
{
    whiteBackground(this);
    m_priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = m_priceLabel->palette();
    p.setColor(QPalette::WindowText, QColor(0xf5, 0x4d, 0x3c));
    m_priceLabel->setPalette(p);
}

QString _OrderPriceCell::reuseIdentifier()
{
    return classNameOf<_OrderPriceCell>();
}

void _OrderPriceCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    m_priceLabel->setGeometry(kMargin, 0, width() - 2 * kMargin, height());
}

_OrderPayMethodCell::_OrderPayMethodCell(QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier(), parent)
{
    whiteBackground(this);
    setText(u"支付宝支付"_s);
}

QString _OrderPayMethodCell::reuseIdentifier()
{
    return classNameOf<_OrderPayMethodCell>();
}
