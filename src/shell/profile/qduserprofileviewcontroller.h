#pragma once

#include "shell/screens/qduitableviewcontroller.h"
#include "shell/screens/statictable.h"

#include <QPointer>

class ImageView;
class PictureSource;
class QDSexSelictedController;
class QLabel;

// The signed-in learner's profile: picture, platform, sex, nickname, signature, phone and
// e-mail, and the password. The picture, the platform and the sex change here; the text fields
// open the field editor, whose segue identifier is the account field it edits.
class QDUserProfileViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDUserProfileViewController)
public:
    static constexpr qreal kRowHeight = 44;
    static constexpr char kPasswordSegue[] = "updatePassword";

    explicit QDUserProfileViewController(QWidget *parent = nullptr);
    ~QDUserProfileViewController() override;

    ImageView *userAvatorView = nullptr;
    QLabel *userNameLabel = nullptr;
    QLabel *platformLabel = nullptr;
    QLabel *userGenderLabel = nullptr;
    QLabel *userEndorseLabel = nullptr;
    QLabel *userPhoneLabel = nullptr;
    QLabel *userEmailLabel = nullptr;
    QStringList platforms;
    QPointer<QDSexSelictedController> seleictedVC;

    // Where pictures come from; the album and the camera unless a test gives others (the
    // screen takes ownership).
    void setPictureSources(PictureSource *album, PictureSource *camera);

    void reloadDataD();
    void updateUserImage();
    void selectedAlbum();
    void selectedCamera();
    void selectPlatform();
    void selectedSex();
    // The account's sex as the profile shows it: "男" for "M", otherwise "女".
    static QString sexText(const QString &sex);

    SXCellSections buildCellObjes(const ATCModelList &objs) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    qreal heightForHeader(TableView *table, int section) override;
    qreal heightForFooter(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

protected:
    void viewDidLoad() override;
    bool shouldPerformSegue(const QString &identifier, QObject *sender) override;
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    bool hasPlatforms() const;
    void pickFrom(PictureSource *source);
    void cropAndUpload(const QImage &picture);
    void upload(const QImage &avatar);
    void closeSexSheet();

    QList<QList<StaticRowPtr>> m_sections;
    PictureSource *m_album = nullptr;
    PictureSource *m_camera = nullptr;
};
