#pragma once

#include "kit/widgets/columnview/swpagingview.h"

// A paging view whose neighbouring pages stay loaded within `clipInset` left and right of its
// bounds. Content views that implement setOffset() learn after each layout where their page
// stands: (page x − offset) ÷ page width, 0 for the page in view.
//
// Qt clips child widgets to their parent, so neighbours show only within the view's own
// bounds: give the view the full width and its pages the inner width through their insets.
class SWClipView final : public SWPagingView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SWClipView)
public:
    explicit SWClipView(QWidget *parent = nullptr);

    QMarginsF clipInset() const { return m_clipInset; }
    // Also keeps that much loaded beyond the bounds.
    void setClipInset(const QMarginsF &inset);
    double clipPadding() const { return m_clipPadding; }
    // A clip inset of `padding` on the left and right.
    void setClipPadding(double padding);
    // Whether a tap that meets no page is tried again beside it (by the left clip inset).
    bool extendClipTouch() const { return m_extendClipTouch; }
    void setExtendClipTouch(bool on) { m_extendClipTouch = on; }

protected:
    void layoutVisibleColumns() override;
    SWColumnViewCell *cellAtPoint(QPointF point) const override;

private:
    QMarginsF m_clipInset;
    double m_clipPadding = 0;
    bool m_extendClipTouch = false;
};
