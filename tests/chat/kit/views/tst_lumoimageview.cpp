/*
 * Checks LumoImageView's badge: its text and visibility from a count, how setBadge and
 * setShowBadge override one another, the look applied when the view is first shown, and where the
 * badge sits against the picture. The look is shared by the class, but values set on a view before
 * show() are kept.
 */
#include "chat/kit/views/lumoimageview.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLumoImageView : public QObject
{
    Q_OBJECT
private slots:
    // Counts of zero or less hide the badge, 1 to 99 show the number, and 100 and above show "N+".
    // Text is checked only where the badge shows.
    void badgeTextAndVisibilityFollowTheCount_data()
    {
        QTest::addColumn<qlonglong>("count");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0LL << false << u"0"_s;
        QTest::newRow("negative") << -3LL << false << u"-3"_s;
        QTest::newRow("one") << 1LL << true << u"1"_s;
        QTest::newRow("99") << 99LL << true << u"99"_s;
        QTest::newRow("100") << 100LL << true << u"N+"_s;
        QTest::newRow("250") << 250LL << true << u"N+"_s;
    }
    void badgeTextAndVisibilityFollowTheCount()
    {
        QFETCH(qlonglong, count);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        LumoImageView view;
        view.setBadge(count);
        QCOMPARE(view.badgeView()->isVisibleTo(&view), shown);
        if (shown)
            QCOMPARE(view.badgeView()->text(), text);
    }

    // setShowBadge(true) after setBadge(0) shows a "0" badge, and another setBadge(0) hides it
    // again: the later call decides.
    void theLaterOfBadgeAndShowBadgeWins()
    {
        LumoImageView view;
        view.setBadge(0);
        view.setShowBadge(true);
        QVERIFY(view.badgeView()->isVisibleTo(&view));
        QCOMPARE(view.badgeView()->text(), u"0"_s);
        view.setBadge(0);
        QVERIFY(!view.badgeView()->isVisibleTo(&view));
    }

    void classWideLookArrivesWhenShownAndKeepsTheHostsValues()
    {
        LumoImageView plain;
        // Before show() no badge size is set; 20 arrives with the class look.
        QCOMPARE(plain.badgeSize(), 0.0); // nothing before it is shown
        plain.resize(60, 60);
        plain.setBadge(5);
        plain.show();
        QCOMPARE(plain.badgeSize(), 20.0);
        QCOMPARE(plain.badgeTextColor(), QColor(Qt::white));
        QVERIFY(plain.badgeFont().bold());
        QCOMPARE(plain.badgeFont().pixelSize(), 11);
        QCOMPARE(plain.badgeBackgroudColor().alpha(), 0);
        // The badge sits 3 points above and to the right of the picture's corner.
        QCOMPARE(plain.badgeView()->geometry(), QRect(43, -3, 20, 20));

        LumoImageView styled;
        styled.setBadgeSize(30);
        styled.setBadgeBackgroudColor(Qt::red);
        // A 60 × 100 view holds a 60 × 60 square picture centred at y = 20. The 30-point badge
        // then sits at x = 60 − 30 + 3 = 33, y = 20 − 3 = 17, worked the same way as the plain
        // view's 43 = 60 − 20 + 3.
        styled.resize(60, 100);
        styled.show();
        QCOMPARE(styled.badgeSize(), 30.0);
        QCOMPARE(styled.badgeBackgroudColor(), QColor(Qt::red));
        QCOMPARE(styled.imageRect(), QRectF(0, 20, 60, 60)); // square, centred
        QCOMPARE(styled.badgeView()->geometry(), QRect(33, 17, 30, 30));
        // The radius is half the badge size, 30 / 2 = 15, which makes the badge round.
        QVERIFY(styled.badgeView()->styleSheet().contains(u"border-radius: 15px"_s));
    }

    void cornerRadiusCurvesThePictureButLeavesTheBadge()
    {
        LumoImageView view;
        view.resize(60, 60);
        view.show();
        const QRect badgeBefore = view.badgeView()->geometry();
        view.setImage([] {
            QImage image(60, 60, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            return image;
        }());
        // The badge geometry is taken before the radius is set and compared after a resize, so
        // only the picture is clipped.
        view.setImageCornerRadius(20);
        view.resize(60, 60);
        QCOMPARE(view.badgeView()->geometry(), badgeBefore);
        const QImage shot = view.grab().toImage();
        QCOMPARE(QColor(shot.pixel(30, 30)), QColor(Qt::blue));
        // With a 20-point radius, the pixel at (1, 1) lies outside the curved corner and is not
        // blue, while the centre stays blue.
        QVERIFY(QColor(shot.pixel(1, 1)) != QColor(Qt::blue)); // the corner is cut
    }
};

QTEST_MAIN(TestLumoImageView)
#include "tst_lumoimageview.moc"
