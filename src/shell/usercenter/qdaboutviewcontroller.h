#pragma once

#include "shell/screens/qduitableviewcontroller.h"
#include "shell/screens/statictable.h"
#include "shell/share/shareviewmenu.h"

#include <QPointer>

class QLabel;

// The version of the app and a recommendation of it to friends through the sharing panel.
class QDAboutViewController final : public QDUITableViewController, public ShareViewMenuDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDAboutViewController)
public:
    static constexpr int kShareRow = 1;

    explicit QDAboutViewController(QWidget *parent = nullptr);
    ~QDAboutViewController() override;

    QLabel *versionLabel = nullptr;
    QPointer<ShareViewMenu> vc; // the sharing panel while it shows
    QString shareText;
    QString shareURL;
    QByteArray data; // the share picture; empty until (or unless) it arrives

    void removeSHareView();

    // ShareViewMenuDelegate
    void shareSinClick() override;
    void shareWinXinClick() override;
    void shareWinXinFrinedClick() override;
    void shareQQClick() override;
    void shareQQZoneClick() override;
    void shareMessagedClick() override;
    void shareCloseClick() override { removeSHareView(); }

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The share picture, on the second resource server.
    static QUrl pictureUrl();
    void shareTo(const char *platform);

    QList<StaticRowPtr> m_rows;
};
