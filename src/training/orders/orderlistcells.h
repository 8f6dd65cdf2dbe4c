#pragma once

#include "platform/ui/table/tableviewcell.h"
#include "training/orders/goodsline.h"

#include <QSharedPointer>

class QLabel;
class QPushButton;
class planOrderModel;

// A paid order in the order list: its number, "共%zd门 总价%.2f元", its time and one goods line
// per item.
class _OrderCell : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_OrderCell)
public:
    static constexpr char kPaidIdentifier[] = "ordercell_paid";

    explicit _OrderCell(QWidget *parent = nullptr);

    // Row height: 88 per item, plus 82.
    static qreal heightForOrder(const planOrderModel *order);
    virtual void setModel(const QSharedPointer<planOrderModel> &model);
    const QSharedPointer<planOrderModel> &model() const { return m_model; }

    QLabel *orderNoLabel() const { return m_orderNoLabel; }
    QLabel *orderInfoLabel() const { return m_orderInfoLabel; }
    QLabel *orderCreateAtLabel() const { return m_orderCreateAtLabel; }
    const QList<QDOrderCellGoodItemView *> &lineViews() const { return m_lines.views(); }

    void prepareForReuse() override;

protected:
    _OrderCell(const QString &reuseIdentifier, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;
    virtual void layoutCell();

private:
    QSharedPointer<planOrderModel> m_model;
    QLabel *m_orderNoLabel;
    QLabel *m_orderInfoLabel;
    QLabel *m_orderCreateAtLabel;
    GoodsLines m_lines;
};

// An unpaid order: the same, with its status text and the pay and delete buttons.
class _OrderCellNeedPay final : public _OrderCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_OrderCellNeedPay)
public:
    static constexpr char kNeedPayIdentifier[] = "ordercell_needpay";

    explicit _OrderCellNeedPay(QWidget *parent = nullptr);

    void setModel(const QSharedPointer<planOrderModel> &model) override;

    QPushButton *payButton() const { return m_payButton; }
    QPushButton *delButton() const { return m_delButton; }
    QLabel *statusLabel() const { return m_statusLabel; }

signals:
    void payTapped(const QSharedPointer<planOrderModel> &order);
    void deleteTapped(const QSharedPointer<planOrderModel> &order);

protected:
    void layoutCell() override;

private:
    QPushButton *m_payButton;
    QPushButton *m_delButton;
    QLabel *m_statusLabel;
};
