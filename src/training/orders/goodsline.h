#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class ImageView;
class QLabel;
class planOrderModel;

// One line of goods as a row shows it: picture, name and the price text.
struct GoodsLine
{
    QUrl picture;
    QString name;
    QString price;

    // The order's lines as the order screen shows them: its items; else one line of its own
    // picture, `info` and amount; else its chosen courses; else none. Prices "单价:%.2f".
    static QList<GoodsLine> forOrderScreen(const planOrderModel &order);
    // The order's items as the order list shows them, prices "单价:%.2f元".
    static QList<GoodsLine> forOrderList(const planOrderModel &order);
};

// A goods line: the picture at the left (16:9, cropped to fill), the name (two lines at most)
// and the unit price below it.
class QDOrderCellGoodItemView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDOrderCellGoodItemView)
public:
    explicit QDOrderCellGoodItemView(QWidget *parent = nullptr);

    void setLine(const GoodsLine &line);

    ImageView *imageView() const { return m_imageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *m_imageView;
    QLabel *m_nameLabel;
    QLabel *m_priceLabel;
};

// The goods lines of a cell: made for an order, laid out one under another, dropped on reuse.
class GoodsLines final
{
public:
    static constexpr int kLineHeight = 88;

    // Replaces the lines in `parent` with `lines`.
    void show(QWidget *parent, const QList<GoodsLine> &lines);
    void clear();
    // Lays them out at x 8, from `top`, 88 pt apart, `width` - 16 wide.
    void layout(int top, int width) const;
    const QList<QDOrderCellGoodItemView *> &views() const { return m_views; }

private:
    QList<QDOrderCellGoodItemView *> m_views;
};
