#pragma once

#include "platform/ui/table/tableviewcell.h"
#include "training/orders/goodsline.h"

#include <QSharedPointer>

class QLabel;
class planOrderModel;

// The rows of the order screen. Each cell's reuse identifier is its class name.

// A line of text: the order's number or time.
class _OrderTextCell final : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_OrderTextCell)
public:
    explicit _OrderTextCell(QWidget *parent = nullptr);
    static QString reuseIdentifier();

    QLabel *myTextLabel() const { return m_myTextLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_myTextLabel;
};

// The order's goods, one line each (GoodsLine::forOrderScreen).
class _OrderGoodCell final : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_OrderGoodCell)
public:
    explicit _OrderGoodCell(QWidget *parent = nullptr);
    static QString reuseIdentifier();

    void setModel(const QSharedPointer<planOrderModel> &model);
    const QSharedPointer<planOrderModel> &model() const { return m_model; }
    // Kept for the opener, as given; the lines take their pictures from the order.
    void setImagUrl(const QString &url) { m_imagUrl = url; }
    QString imagUrl() const { return m_imagUrl; }
    const QList<QDOrderCellGoodItemView *> &lineViews() const { return m_lines.views(); }

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSharedPointer<planOrderModel> m_model;
    QString m_imagUrl;
    GoodsLines m_lines;
};

// "价格：%0.2f 元".
class _OrderPriceCell final : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_OrderPriceCell)
public:
    explicit _OrderPriceCell(QWidget *parent = nullptr);
    static QString reuseIdentifier();

    QLabel *priceLabel() const { return m_priceLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_priceLabel;
};

// The one way to pay.
class _OrderPayMethodCell final : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_OrderPayMethodCell)
public:
    explicit _OrderPayMethodCell(QWidget *parent = nullptr);
    static QString reuseIdentifier();
};
