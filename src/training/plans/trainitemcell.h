#pragma once

#include "kit/list/sxtableviewcell.h"

class ElidedLabel;
class QDPlan;
class QLabel;

// A row of the plan list for a current plan: the name, the days left (rounded) and the target
// in credits (any assessment way but 0) or hours, over a blue stripe at the left.
class TrainItemCell : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrainItemCell)
public:
    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;

    // "距离结束还有%.0f天" and the target, for a plan at the Clock's now.
    static QString taskInfoText(const QDPlan &plan);

    ElidedLabel *nameLabel() const { return m_nameLabel; }
    QLabel *taskInfoLabel() const { return m_taskInfoLabel; }
    QColor stripeColor() const { return m_stripeColor; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;
    // The row's look that does not depend on the plan (stripe, gap below).
    void setStripeColor(const QColor &color);
    virtual void layoutLabels();

private:
    ElidedLabel *m_nameLabel = nullptr;
    QLabel *m_taskInfoLabel = nullptr;
    QColor m_stripeColor;
};

// A row of the plan list for a closed plan: the name, the target, and "合格" or "未通过" in a
// frame of its colour, over a grey stripe.
class TrainHistoryItemCell final : public TrainItemCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrainHistoryItemCell)
public:
    using TrainItemCell::TrainItemCell;

    void setContent(const SXContent &content, const QVariant &ext) override;

    static QString taskInfoText(const QDPlan &plan);

    QLabel *statusLabel() const { return m_statusLabel; }
    QColor statusColor() const { return m_statusColor; }

protected:
    void onInitialize() override;
    void layoutLabels() override;

private:
    QLabel *m_statusLabel = nullptr;
    QColor m_statusColor;
};
