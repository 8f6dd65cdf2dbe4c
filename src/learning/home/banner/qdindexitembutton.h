#pragma once

#include "platform/image/webimage.h"

#include <QAbstractButton>
#include <QSharedPointer>

#include <functional>

class QDCommonChannel;

// A home channel button: a 60-point picture centred over the title, on a background inset from
// the sides and the bottom. Its picture can come from a URL, with a logo put into its
// bottom-right corner, or the bundled "default_channel" when none arrives.
class QDIndexItemButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDIndexItemButton)
public:
    static constexpr int kPictureSide = 60;
    static constexpr int kTitleFontSize = 15;

    explicit QDIndexItemButton(QWidget *parent = nullptr);
    ~QDIndexItemButton() override;

    QSharedPointer<QDCommonChannel> commonChannel() const { return m_commonChannel; }
    void setCommonChannel(const QSharedPointer<QDCommonChannel> &channel)
    {
        m_commonChannel = channel;
    }

    // The picture shown (the button's normal image).
    WebImage image() const { return m_image; }
    void setImage(const WebImage &image);

    // Loads the picture of `url` through the shared web image loader; `adjustToSize` is not
    // used. A picture that arrives gets `logo` (when given) in its corner; none arriving shows
    // "default_channel". `completion` runs once the picture is set; a later call supersedes a
    // load still under way.
    void setImageFromURL(const QString &url, const QSize &adjustToSize,
        std::function<void()> completion, const QImage &logo = {});

    // `image` drawn at the screen's scale with `logo` at its own scale in the bottom-right
    // corner; the result keeps the picture's orientation.
    static WebImage addLogoImage(const QImage &logo, const WebImage &image);

    QRect imageRect() const;
    QRect titleRect() const;
    QRect backgroundRect() const;
    QColor titleColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSharedPointer<QDCommonChannel> m_commonChannel;
    WebImage m_image;
    quint64 m_loadTicket = 0;
};
