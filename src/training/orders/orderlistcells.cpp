#include "training/orders/orderlistcells.h"

#include "api/model/training.h"
#include "platform/ui/style.h"
#include "training/text/plainlabel.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 8;
constexpr int kLinesTop = 30;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 28;

QPushButton *smallButton(const QString &title, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFont(::Style::font(14));
    button->setStyleSheet(u"QPushButton { background: white; color: %1; border: 1px solid %1;"
                          " border-radius: 4px; }"_s.arg(color.name()));
    return button;
}
} // namespace

_OrderCell::_OrderCell(QWidget *parent)
    : _OrderCell(QString::fromLatin1(kPaidIdentifier), parent)
{ }

_OrderCell::_OrderCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
    , m_orderNoLabel(plainLabel(this, 13, QColor(0x66, 0x66, 0x66)))
    , m_orderInfoLabel(plainLabel(this, 14, Qt::black))
    , m_orderCreateAtLabel(plainLabel(this, 12, QColor(0x99, 0x99, 0x99)))
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_orderInfoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

qreal _OrderCell::heightForOrder(const planOrderModel *order)
{
    return 88.0 * qreal(order ? order->items.size() : 0) + 82;
}

void _OrderCell::setModel(const QSharedPointer<planOrderModel> &model)
{
    m_model = model;
    if (!model) {
        m_lines.clear();
        return;
    }
    m_orderNoLabel->setText(u"订单号:%1"_s.arg(model->no));
    m_orderInfoLabel->setText(
        u"共%1门 总价%2元"_s.arg(model->items.size()).arg(QString::number(model->amount, 'f', 2)));
    m_orderCreateAtLabel->setText(u"下单时间:%1"_s.arg(model->created_at));
    m_lines.show(this, GoodsLine::forOrderList(*model));
    layoutCell();
}

void _OrderCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_lines.clear();
    m_model.reset();
}

void _OrderCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    layoutCell();
}

void _OrderCell::layoutCell()
{
    const int w = width();
    m_orderNoLabel->setGeometry(kMargin, 6, w * 2 / 3 - kMargin, 20);
    m_orderInfoLabel->setGeometry(w / 2, 6, w / 2 - kMargin, 20);
    m_lines.layout(kLinesTop, w);
    // Below the goods: the time at the left (an unpaid order's buttons take the right).
    m_orderCreateAtLabel->setGeometry(
        kMargin, height() - 48, w - 3 * kMargin - 2 * kButtonWidth, 20);
}

_OrderCellNeedPay::_OrderCellNeedPay(QWidget *parent)
    : _OrderCell(QString::fromLatin1(kNeedPayIdentifier), parent)
    , m_payButton(smallButton(u"付款"_s, ::Style::themeColor(), this))
    , m_delButton(smallButton(u"删除"_s, QColor(0x99, 0x99, 0x99), this))
    , m_statusLabel(plainLabel(this, 13, QColor(0xf5, 0x7c, 0x4b)))
{
    // The buttons name the order the row shows when tapped, never a position.
    connect(m_payButton, &QPushButton::clicked, this, [this] {
        if (model())
            emit payTapped(model());
    });
    connect(m_delButton, &QPushButton::clicked, this, [this] {
        if (model())
            emit deleteTapped(model());
    });
}

void _OrderCellNeedPay::setModel(const QSharedPointer<planOrderModel> &model)
{
    m_statusLabel->setText(model ? model->statusDescription() : QString());
    _OrderCell::setModel(model);
}

void _OrderCellNeedPay::layoutCell()
{
    _OrderCell::layoutCell();
    const int w = width();
    const int y = height() - 52 + (52 - kButtonHeight) / 2;
    m_payButton->setGeometry(w - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight);
    m_delButton->setGeometry(w - 2 * (kMargin + kButtonWidth), y, kButtonWidth, kButtonHeight);
    m_statusLabel->setGeometry(kMargin, height() - 26, w - 3 * kMargin - 2 * kButtonWidth, 20);
}
