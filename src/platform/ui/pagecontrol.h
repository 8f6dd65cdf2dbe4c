#pragma once

#include <QColor>
#include <QWidget>

// A row of dots, one per page, the current one highlighted, centred in the view.
class PageControl final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageControl)
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int count);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    // Hidden while there is one page or none.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorTintColor() const { return m_pageColor; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(const QColor &color);
    // The opacity the dots are drawn with (0..1).
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateVisibility();

    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
    QColor m_pageColor {255, 255, 255, 128};
    QColor m_currentColor {Qt::white};
    qreal m_alpha = 1;
};
