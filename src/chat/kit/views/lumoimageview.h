#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class QLabel;

// The chat kit's avatar: a square picture centred in the view with a small round number badge
// at its top right corner (unread counts, contacts). Counts from 100 on read "N+".
class LumoImageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoImageView)
    Q_PROPERTY(qlonglong badge READ badge WRITE setBadge)
    Q_PROPERTY(bool showBadge READ showBadge WRITE setShowBadge)
public:
    // Class-wide look, handed to each view when it is first shown; values a host set on the
    // view itself before that are kept.
    struct Style
    {
        QColor badgeBackgroudColor = Qt::transparent;
        QColor badgeTextColor = Qt::white;
        QFont badgeFont;
        double imageCornerRadius = 0;
        double badgeSize = 20;
    };
    static Style &appearance();

    explicit LumoImageView(QWidget *parent = nullptr);
    ~LumoImageView() override;

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    qlonglong badge() const { return m_badge; }
    void setBadge(qlonglong badge);
    bool showBadge() const { return m_showBadge; }
    void setShowBadge(bool show);

    double badgeSize() const { return m_badgeSize; }
    void setBadgeSize(double size);
    double imageCornerRadius() const { return m_imageCornerRadius; }
    void setImageCornerRadius(double radius);
    QFont badgeFont() const { return m_badgeFont; }
    void setBadgeFont(const QFont &font);
    QColor badgeTextColor() const { return m_badgeTextColor; }
    void setBadgeTextColor(const QColor &color);
    QColor badgeBackgroudColor() const { return m_badgeBackgroudColor; }
    void setBadgeBackgroudColor(const QColor &color);

    QLabel *badgeView() const { return m_badgeView; }
    // Where the picture is drawn, in the view's coordinates.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum StyleField : unsigned {
        BackgroundSet = 1,
        TextColorSet = 2,
        FontSet = 4,
        RadiusSet = 8,
        SizeSet = 16,
    };
    void applyAppearance();
    void restyleBadge();
    void placeBadge();

    QImage m_image;
    qlonglong m_badge = 0;
    bool m_showBadge = false;
    double m_imageCornerRadius = 0;
    double m_badgeSize = 0;
    // The badge's right edge lies this far right of the picture's: fixed when the view is built.
    double m_badgeRightOffset = 0;
    QFont m_badgeFont;
    QColor m_badgeTextColor;
    QColor m_badgeBackgroudColor;
    QLabel *m_badgeView;
    unsigned m_styleSet = 0;
    bool m_appearanceApplied = false;
};

// The badge's text for a count: the number below 100, "N+" from 100 on.
QString badgeText(qlonglong badge);
