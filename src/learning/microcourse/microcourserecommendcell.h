/*
 * Declares the recommended-course row cell. Its height is fixed at kRowHeight whatever the
 * content, and its four labels are exposed to callers that read or style them.
 */
#pragma once

#include "kit/list/sxtableviewcell.h"

class QLabel;

// One recommended micro-course (`_QDMicroCourseRecommendCell`, reuse identifier "cell"): its
// picture, name, "标签：<tag>" and "N次播放".
class _QDMicroCourseRecommendCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDMicroCourseRecommendCell)
public:
    static constexpr qreal kRowHeight = 90;
    static QString reuseIdentifier() { return QStringLiteral("cell"); }

    using SXTableViewCell::SXTableViewCell;

    // Every row is 90 high whatever it holds, which leaves room for resizeEvent's icon and three
    // text lines.
    static qreal heightForContent(const SXContent &, qreal, const QVariant &) { return kRowHeight; }
    void setContent(const SXContent &content, const QVariant &ext) override;

    // These getters return null until onInitialize has created the labels.
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *iconView() const { return m_iconView; }
    QLabel *tagLabel() const { return m_tagLabel; }
    QLabel *playTimeLabel() const { return m_playTimeLabel; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_nameLabel = nullptr;
    QLabel *m_iconView = nullptr;
    QLabel *m_tagLabel = nullptr;
    QLabel *m_playTimeLabel = nullptr;
};
