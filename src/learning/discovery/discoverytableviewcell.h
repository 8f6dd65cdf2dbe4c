#pragma once

#include "kit/list/sxtableviewcell.h"

class QDCommonChannel;
class QLabel;

// One row of the discovery screen: the channel's picture, name and description, 80 points high
// with the separator starting under the texts. A picture address beginning with "http" is
// loaded from the network; any other value names one of the app's pictures.
class DiscoveryTableViewCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiscoveryTableViewCell)
public:
    static constexpr qreal kRowHeight = 80;
    static constexpr qreal kSeparatorInset = 70;
    static QString reuseIdentifier() { return QStringLiteral("DiscoveryTableViewCell"); }

    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;

    QSharedPointer<QDCommonChannel> commonChannel() const { return m_commonChannel; }
    void setCommonChannel(const QSharedPointer<QDCommonChannel> &channel);

    QLabel *cellImageView() const { return m_cellImageView; }
    QLabel *cellNameLabel() const { return m_cellNameLabel; }
    QLabel *cellDescLabel() const { return m_cellDescLabel; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSharedPointer<QDCommonChannel> m_commonChannel;
    QLabel *m_cellImageView = nullptr;
    QLabel *m_cellNameLabel = nullptr;
    QLabel *m_cellDescLabel = nullptr;
};
