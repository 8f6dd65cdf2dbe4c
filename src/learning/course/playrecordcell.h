#pragma once

#include "kit/list/sxtableviewcell.h"

class QLabel;

// One row of the study records (`_PlayRecordCell`, reuse identifier "cell"): the course's
// picture, its name, "时长:N课时" and "看到:N%".
class _PlayRecordCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_PlayRecordCell)
public:
    static constexpr qreal kRowHeight = 110;
    static QString reuseIdentifier() { return QStringLiteral("cell"); }

    using SXTableViewCell::SXTableViewCell;

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;

    QLabel *videoImageView() const { return m_videoImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QLabel *progressLabel() const { return m_progressLabel; }

protected:
    void onInitialize() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_videoImageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
};
