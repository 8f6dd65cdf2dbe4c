/*
 * Builds the rows of the followed-topics list and handles their unfollow buttons. A button click
 * is sent from the cell through respond as the "onTapUnmark" action. sxtableView receives it and
 * calls onTapUnmark with the cell's row. That row's topic id goes to unfollow_topic, and on
 * success the whole list loads again.
 */
#include "topics/mine/qdmymaklistviewcontroller.h"

#include "api/model/board.h"
#include "api/net/qdmapinet.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "shell/widgets/celllabel.h"

#include <QLabel>
#include <QPushButton>

void _markListCell::onInitialize()
{
    setShowBottomLine(true);
    setOriginBackgroundColor(Qt::white);
    m_titleLabel = makeCellLabel(this, ::Style::kBodyFontSize, ::Style::textColor());
    m_unMarkButton = new QPushButton(QStringLiteral("取消收藏"), this);
    m_unMarkButton->setFlat(true);
    m_unMarkButton->setFont(::Style::font(::Style::kDetailFontSize));
    connect(m_unMarkButton, &QPushButton::clicked, this,
        [this] { respond("onTapUnmark", {QVariant::fromValue<QObject *>(m_unMarkButton)}); });
}

void _markListCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto mark = qSharedPointerObjectCast<QDMark>(content);
    m_titleLabel->setText(mark ? mark->title : QString());
    // The row is also stored on the button as "tag"; sxtableView reads the row from the cell's
    // index path instead.
    m_unMarkButton->setProperty("tag", indexPath().row);
}

void _markListCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int w = width();
    m_titleLabel->setGeometry(12, 0, w - 110, height());
    // The 80×30 button is centred vertically, 10 px from the right edge. The title runs from 12 to
    // w - 98, leaving 8 px before the button at w - 90.
    m_unMarkButton->setGeometry(w - 90, (height() - 30) / 2, 80, 30);
}

SXCellSections QDMyMakListViewController::buildCellObjes(const ATCModelList &objs)
{
    QList<SXCellObj> rows;
    rows.reserve(objs.size());
    for (const ATCModelPtr &obj : objs)
        rows.append(SXCellObjMake<_markListCell>(obj));
    return {rows};
}

QString QDMyMakListViewController::topicIdAt(int row)
{
    const auto mark = qSharedPointerObjectCast<QDMark>(itemViewModel()->objs().value(row));
    return mark ? mark->id : QString();
}

void QDMyMakListViewController::sxtableView(
    SXTableView *, SXTableViewCell *cell, const QByteArray &action, const QVariantList &)
{
    if (action == "onTapUnmark")
        onTapUnmark(cell->indexPath().row);
}

void QDMyMakListViewController::onTapUnmark(int row)
{
    const QString id = topicIdAt(row);
    // An out-of-range row or a non-mark object yields an empty id, and then no request is sent.
    if (id.isEmpty())
        return;
    ProgressHUD::show();
    // The HUD shown above is replaced by the error text or dismissed in this callback.
    QDMapiNet::unfollow_topic(id, this, [this](SXNetOperation *, bool ok, const QString &text) {
        if (!ok) {
            ProgressHUD::showErrorWithStatus(text); // the row stays
        } else {
            ProgressHUD::dismiss();
            // reloadData fetches from the first page, so the unfollowed topic drops out with the
            // new list rather than being removed row by row.
            reloadData();
        }
        emit unmarkFinished(ok);
    });
}
