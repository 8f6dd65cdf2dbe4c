#pragma once

#include "shell/widgets/xbutton.h"

#include <QSharedPointer>

class QDChapter;

// The download button of a chapter row: the state's picture (36 x 36) centred at the top with
// the state's title in one 20-point line right under it. Selected, it shows the selected
// picture, and without one (a finished download) the title alone, vertically centred.
class _DownloadButton final : public XButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_DownloadButton)
public:
    static constexpr int kImageSide = 36;
    static constexpr int kTitleHeight = 20;

    explicit _DownloadButton(QWidget *parent = nullptr);

    QSharedPointer<QDChapter> chapter() const { return m_chapter; }
    void setChapter(const QSharedPointer<QDChapter> &chapter) { m_chapter = chapter; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSharedPointer<QDChapter> m_chapter;
};
