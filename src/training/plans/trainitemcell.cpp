/*
 * Draws the two row types of the plan list. A current-plan row shows the name and a line giving
 * the days left and the assessment target. A closed-plan row narrows the text to leave room for a
 * framed pass or fail badge on the right. The history cell reuses the base initialisation and
 * content, then overrides the info text, stripe colour and layout. resizeEvent calls the virtual
 * layoutLabels, so each type places its own labels. Both types use kPlanRowHeight, and a thick
 * bottom line in the background colour forms the gap between rows.
 */
#include "training/plans/trainitemcell.h"

#include "api/model/training.h"
#include "kit/categories/uiview_sideborder.h"
#include "training/plans/nsdate_helper.h"
#include "training/text/elidedlabel.h"
#include "training/trainingstyle.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr int kTextLeft = 16;
constexpr int kStatusWidth = 52;

QLabel *makeLabel(QWidget *parent, int fontSize)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // plan names and texts come from the server
    label->setFont(::Style::font(fontSize));
    label->setStyleSheet(u"color: %1;"_s.arg(::Style::secondaryTextColor().name()));
    return label;
}
} // namespace

// --- TrainItemCell ---

qreal TrainItemCell::heightForContent(const SXContent &, qreal, const QVariant &)
{
    return TrainingStyle::kPlanRowHeight;
}

QString TrainItemCell::taskInfoText(const QDPlan &plan)
{
    // Example: if roundedDaysSinceNow gives 12, assess_way is 1 and assess_value is 30, the text
    // reads "距离结束还有12天   考核学分30学分". Way 0 gives hours instead.
    const QString days = u"距离结束还有%1天"_s.arg(NSDateHelper::roundedDaysSinceNow(plan.end_at));
    const QString target = plan.assess_way != 0 ? u"   考核学分%1学分"_s : u"   考核学时%1学时"_s;
    return days + target.arg(plan.assess_value);
}

void TrainItemCell::onInitialize()
{
    m_nameLabel = new ElidedLabel(this);
    m_nameLabel->setFont(::Style::font(TrainingStyle::kPlanNameFontSize));
    m_taskInfoLabel = makeLabel(this, TrainingStyle::kPlanInfoFontSize);
    setStripeColor(TrainingStyle::planStripeColor());
}

void TrainItemCell::setStripeColor(const QColor &color)
{
    m_stripeColor = color;
    // The stripe is a left border that stops kPlanRowGap above the bottom, so it does not run into
    // the gap line drawn below the row.
    UIViewSideBorder::setLeftBorder(this, true, color,
        QMarginsF(0, 0, 0, TrainingStyle::kPlanRowGap), TrainingStyle::kPlanStripeWidth);
}

void TrainItemCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    // The gap between rows is a thick bottom line in the list's background colour.
    setShowBottomLine(true);
    setBottomLineInset({});
    setBottomLineWeight(TrainingStyle::kPlanRowGap);
    setBottomLineColor(::Style::groupedBackgroundColor());
    // Content that is not a QDPlan leaves the labels as they were; only the row look above is
    // applied.
    const auto plan = qSharedPointerObjectCast<QDPlan>(content);
    if (!plan)
        return;
    m_nameLabel->setText(plan->name);
    m_taskInfoLabel->setText(taskInfoText(*plan));
}

void TrainItemCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    layoutLabels();
}

void TrainItemCell::layoutLabels()
{
    // Both labels span the width minus 16 px on each side; for example, a 375 px row leaves 343 px
    // for text.
    const int textWidth = width() - 2 * kTextLeft;
    m_nameLabel->setGeometry(kTextLeft, 8, textWidth, 24);
    m_taskInfoLabel->setGeometry(kTextLeft, 32, textWidth, 18);
}

// --- TrainHistoryItemCell ---

QString TrainHistoryItemCell::taskInfoText(const QDPlan &plan)
{
    // Unlike the current row, there are no days left, and the target uses a colon form.
    return (plan.assess_way != 0 ? u"考核学分:%1学分"_s : u"考核学时:%1学时"_s)
        .arg(plan.assess_value);
}

void TrainHistoryItemCell::onInitialize()
{
    // The base runs first so the name and info labels exist; the stripe is then recoloured with
    // the history colour, and a transparent selection background means a tap shows no highlight.
    TrainItemCell::onInitialize();
    m_statusLabel = new QLabel(this);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setFont(::Style::font(TrainingStyle::kPlanInfoFontSize));
    setStripeColor(TrainingStyle::historyStripeColor());
    setSelectBackgroundColor(Qt::transparent);
}

void TrainHistoryItemCell::setContent(const SXContent &content, const QVariant &ext)
{
    TrainItemCell::setContent(content, ext);
    const auto plan = qSharedPointerObjectCast<QDPlan>(content);
    if (!plan)
        return;
    // Replaces the base text, which included the days left, with the history form.
    taskInfoLabel()->setText(taskInfoText(*plan));
    const bool passed = plan->hasPassed();
    m_statusColor = passed ? TrainingStyle::passedColor() : TrainingStyle::failedColor();
    m_statusLabel->setText(passed ? u"合格"_s : u"未通过"_s);
    // The frame takes the text's colour.
    m_statusLabel->setStyleSheet(
        u"color: %1; border: 1px solid %1; border-radius: 2px;"_s.arg(m_statusColor.name()));
}

void TrainHistoryItemCell::layoutLabels()
{
    // Example: a 375 px row leaves 375 − 32 − 52 − 8 = 283 px for text, and the 52 px badge starts
    // at 375 − 16 − 52 = 307.
    const int textWidth = width() - 2 * kTextLeft - kStatusWidth - 8;
    nameLabel()->setGeometry(kTextLeft, 8, textWidth, 24);
    taskInfoLabel()->setGeometry(kTextLeft, 32, textWidth, 18);
    m_statusLabel->setGeometry(width() - kTextLeft - kStatusWidth, 17, kStatusWidth, 22);
}
