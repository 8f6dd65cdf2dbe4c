#include "training/orders/goodsline.h"

#include "api/model/course.h"
#include "api/model/training.h"
#include "kit/model/sxmodel.h"
#include "platform/image/webimageview.h"
#include "platform/ui/imageview.h"
#include "platform/ui/style.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr int kGap = 8;

QString unitPrice(double price, bool withYuan)
{
    return (withYuan ? u"单价:%1元"_s : u"单价:%1"_s).arg(QString::number(price, 'f', 2));
}
} // namespace

QList<GoodsLine> GoodsLine::forOrderScreen(const planOrderModel &order)
{
    QList<GoodsLine> lines;
    if (!order.items.isEmpty()) {
        for (const auto &item : order.items)
            if (item)
                lines.append({item->image_url, item->goods_name, unitPrice(item->price, false)});
    } else if (!order.imageURL.isEmpty()) {
        lines.append({QUrl(order.imageURL), order.info, unitPrice(order.amount, false)});
    } else {
        for (const QJsonValue &value : order.chapters) {
            const auto course = SXModel::fillObj<QDCourse>(value.toObject());
            if (course)
                lines.append(
                    {course->image_url_s, course->name, unitPrice(course->class_fee, false)});
        }
    }
    return lines;
}

QList<GoodsLine> GoodsLine::forOrderList(const planOrderModel &order)
{
    QList<GoodsLine> lines;
    for (const auto &item : order.items)
        if (item)
            lines.append({item->image_url, item->goods_name, unitPrice(item->price, true)});
    return lines;
}

QDOrderCellGoodItemView::QDOrderCellGoodItemView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new ImageView(this))
    , m_nameLabel(new QLabel(this))
    , m_priceLabel(new QLabel(this))
{
    m_imageView->setContentMode(ImageView::ContentMode::AspectFill);
    m_imageView->setAutoFillBackground(true);
    QPalette picture = m_imageView->palette();
    picture.setColor(QPalette::Window, Style::groupedBackgroundColor());
    m_imageView->setPalette(picture);
    // Names and prices come from the server.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_nameLabel->setFont(Style::font(16));
    m_priceLabel->setTextFormat(Qt::PlainText);
    m_priceLabel->setFont(Style::font(14));
    QPalette grey = m_priceLabel->palette();
    grey.setColor(QPalette::WindowText, QColor(0xaa, 0xaa, 0xaa));
    m_priceLabel->setPalette(grey);
}

void QDOrderCellGoodItemView::setLine(const GoodsLine &line)
{
    m_nameLabel->setText(line.name);
    m_priceLabel->setText(line.price);
    WebImageView::setImageWithURL(m_imageView, line.picture);
}

void QDOrderCellGoodItemView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int pictureHeight = qMax(0, height() - 12);
    const int pictureWidth = pictureHeight * 16 / 9;
    m_imageView->setGeometry(0, 6, pictureWidth, pictureHeight);
    const int left = pictureWidth + kGap;
    const int textWidth = qMax(0, width() - left - kGap);
    // Two lines at most, from 4 pt below the picture's top.
    const int nameHeight = qMin(60,
        m_nameLabel->heightForWidth(textWidth) > 0 ? qMin(
            m_nameLabel->heightForWidth(textWidth), 2 * m_nameLabel->fontMetrics().lineSpacing())
                                                   : 60);
    m_nameLabel->setGeometry(left, 6 + 4, textWidth, nameHeight);
    m_priceLabel->setGeometry(left, 6 + pictureHeight - 4 - 18, textWidth, 18);
}

void GoodsLines::show(QWidget *parent, const QList<GoodsLine> &lines)
{
    // Views are kept for the next order of the cell: only their number changes.
    while (m_views.size() > lines.size())
        delete m_views.takeLast();
    while (m_views.size() < lines.size())
        m_views.append(new QDOrderCellGoodItemView(parent));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        m_views.at(i)->setLine(lines.at(i));
        m_views.at(i)->show();
    }
}

void GoodsLines::clear()
{
    qDeleteAll(m_views);
    m_views.clear();
}

void GoodsLines::layout(int top, int width) const
{
    for (qsizetype i = 0; i < m_views.size(); ++i)
        m_views.at(i)->setGeometry(kGap, top + int(i) * kLineHeight, width - 2 * kGap, kLineHeight);
}
