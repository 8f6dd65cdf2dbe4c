/*
 * Shows the signed-in account as a static table whose value labels reloadDataD fills from
 * XUserManager's normalUser, again on each kUserDidUpdateNotify. didSelectRow sends the first
 * three sections to code on this screen. The picture goes action sheet, album or camera, circular
 * crop, then upload. The platform goes action sheet, switch request, then a new sign-in. The sex
 * uses an overlay sheet that saves through updateUserField. The remaining rows open another screen
 * by their segue identifier, and prepareForSegue hands the field editor the field name and its
 * current value.
 */
#include "shell/profile/qduserprofileviewcontroller.h"

#include "api/model/xuser.h"
#include "api/model/xuserplatform.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/uiimage_utility.h"
#include "platform/core/notificationcenter.h"
#include "platform/media/albumpicturesource.h"
#include "platform/media/camerapicturesource.h"
#include "platform/media/imagecropscreen.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/imageview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "platform/ui/table/tableview.h"
#include "shell/profile/qdsexselictedcontroller.h"
#include "shell/profile/qduserinfoupdateviewcontroller.h"
#include "shell/profile/useravatar.h"
#include "shell/user/xusermanager.h"

#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPlatformSection = 1;
constexpr int kAvatarSide = 36;

// Each value label is created hidden and empty; reloadDataD gives it its text, and viewDidLoad
// hangs it on its row as the accessory.
QLabel *valueLabel(QWidget *owner, const QString &name)
{
    auto *label = new QLabel(owner);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // nicknames and signatures are the learner's text
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(::Style::font(::Style::kDetailFontSize));
    label->setStyleSheet(u"color: %1;"_s.arg(::Style::secondaryTextColor().name()));
    label->hide();
    return label;
}

} // namespace

QDUserProfileViewController::QDUserProfileViewController(QWidget *parent)
    : QDUITableViewController(parent)
    , m_album(new AlbumPictureSource(this))
    , m_camera(new CameraPictureSource(this))
{
    setTitle(u"个人资料"_s);
}

QDUserProfileViewController::~QDUserProfileViewController()
{
    // The observer registered in viewDidLoad captures this; removing it here stops a later
    // notification from reaching a destroyed screen.
    NotificationCenter::defaultCenter()->removeObserver(this);
}

void QDUserProfileViewController::setPictureSources(PictureSource *album, PictureSource *camera)
{
    for (auto [slot, source] : {std::pair {&m_album, album}, std::pair {&m_camera, camera}}) {
        // A null argument keeps the current source. Passing the source already in use skips the
        // delete that would destroy it. setPictureSources(fake, nullptr) replaces only the album.
        if (!source || source == *slot)
            continue;
        delete *slot;
        *slot = source;
        source->setParent(this);
    }
}

void QDUserProfileViewController::viewDidLoad()
{
    userAvatorView = new ImageView(this);
    userAvatorView->setObjectName(u"userAvatorView"_s);
    userAvatorView->setContentMode(ImageView::ContentMode::AspectFill);
    userAvatorView->setFixedSize(kAvatarSide, kAvatarSide);
    userAvatorView->hide();
    userNameLabel = valueLabel(this, u"userNameLabel"_s);
    platformLabel = valueLabel(this, u"platformLabel"_s);
    userGenderLabel = valueLabel(this, u"userGenderLabel"_s);
    userEndorseLabel = valueLabel(this, u"userEndorseLabel"_s);
    userPhoneLabel = valueLabel(this, u"userPhoneLabel"_s);
    userEmailLabel = valueLabel(this, u"userEmailLabel"_s);

    // Every row gets the same height and a disclosure mark; segue is the identifier that
    // didSelectRow passes to triggerSegue, and it is empty for rows handled in code.
    const auto row = [this](const QString &title, QWidget *accessory, const QString &segue = {}) {
        auto r = StaticRowPtr::create(this, title, kRowHeight);
        r->accessory = accessory;
        r->segue = segue;
        r->disclosure = true;
        return r;
    };
    // Section order is fixed: 0 picture, 1 platform (kPlatformSection), 2 sex, 3 the four text
    // fields, 4 password. didSelectRow and the height methods index by these numbers.
    m_sections = {
        {row(u"头像"_s, userAvatorView)},
        {row(u"当前平台"_s, platformLabel)},
        {row(u"性别"_s, userGenderLabel)},
        {row(u"昵称"_s, userNameLabel, u"nick_name"_s),
            row(u"个性签名"_s, userEndorseLabel, u"signature"_s),
            row(u"手机"_s, userPhoneLabel, u"mobile"_s),
            row(u"邮箱"_s, userEmailLabel,
                QString::fromLatin1(QDUserInfoUpdateViewController::kEmailField))},
        {row(u"修改密码"_s, nullptr, QString::fromLatin1(kPasswordSegue))},
    };
    // m_sections is filled before this, since buildCellObjes returns it for any table build.
    QDUITableViewController::viewDidLoad();
    NotificationCenter::defaultCenter()->addObserver(
        kUserDidUpdateNotify, this, [this](const auto &) { reloadDataD(); });
    // The first fill; after this, each kUserDidUpdateNotify refills the labels from the account.
    reloadDataD();
}

QString QDUserProfileViewController::sexText(const QString &sex)
{
    // Only exactly "M" shows "男"; an empty value, as from a missing account, shows "女".
    return sex == u"M"_s ? u"男"_s : u"女"_s;
}

bool QDUserProfileViewController::hasPlatforms() const
{
    const auto user = XUserManager::sharedInstance()->normalUser();
    return user && !user->platform_ids.isEmpty();
}

void QDUserProfileViewController::reloadDataD()
{
    const auto user = XUserManager::sharedInstance()->normalUser();
    showUserAvatar(userAvatorView, user.get());
    const XUser empty;
    // With no signed-in user the labels are filled from a default XUser, so they are cleared
    // rather than left stale.
    const XUser &u = user ? *user : empty;
    userNameLabel->setText(u.nick_name);
    userGenderLabel->setText(sexText(u.sex));
    userEndorseLabel->setText(u.signature);
    userPhoneLabel->setText(u.mobile);
    userEmailLabel->setText(u.email);
    // Without platforms, both platforms and platformLabel keep what an earlier fill gave them.
    // With platforms, platforms is rebuilt in platform_ids order, which selectPlatform relies on
    // to map a picked index back to a platform.
    if (!u.platform_ids.isEmpty()) {
        platforms.clear();
        for (const auto &platform : u.platform_ids) {
            platforms << platform->platform_name;
            // If no platform matches current_platform, the label keeps its previous text.
            if (platform->platform_id == u.current_platform)
                platformLabel->setText(platform->platform_name);
        }
    }
    reloadTableView();
}

SXCellSections QDUserProfileViewController::buildCellObjes(const ATCModelList &)
{
    return staticSections(m_sections);
}

qreal QDUserProfileViewController::heightForRow(TableView *, const IndexPath &path)
{
    // An account with no platforms collapses the platform section: its row gets a height of 0
    // instead of 44, and its header 1 instead of 20.
    return path.section == kPlatformSection && !hasPlatforms() ? 0 : kRowHeight;
}

qreal QDUserProfileViewController::heightForHeader(TableView *, int section)
{
    return section == kPlatformSection && !hasPlatforms() ? 1 : 20;
}

qreal QDUserProfileViewController::heightForFooter(TableView *, int)
{
    return 1;
}

void QDUserProfileViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // Only row 0 of sections 0, 1 and 2 is handled in code; every other row opens the screen named
    // by its segue, after a bounds check against m_sections.
    if (path.row == 0 && path.section == 0)
        updateUserImage();
    else if (path.row == 0 && path.section == kPlatformSection)
        selectPlatform();
    else if (path.row == 0 && path.section == 2)
        selectedSex();
    else if (path.section < m_sections.size() && path.row < m_sections[path.section].size())
        triggerSegue(m_sections[path.section][path.row]->segue, this);
}

bool QDUserProfileViewController::shouldPerformSegue(const QString &identifier, QObject *)
{
    // Rows without an identifier open nothing.
    return !identifier.isEmpty();
}

void QDUserProfileViewController::prepareForSegue(const StoryboardSegue &segue, QObject *)
{
    auto *editor = qobject_cast<QDUserInfoUpdateViewController *>(segue.destination);
    // Only the field editor is prepared; the password screen gets nothing from here.
    if (!editor)
        return;
    editor->fieldName = segue.identifier;
    // The account's value of that field; the e-mail is sent as "FEmail" but kept as "email".
    const QString property
        = segue.identifier == QLatin1String(editor->kEmailField) ? u"email"_s : segue.identifier;
    const auto user = XUserManager::sharedInstance()->normalUser();
    // With no signed-in user the editor opens empty.
    editor->fieldVaule = user ? (*user)[property].toString() : QString();
}

// --- Picture ---

void QDUserProfileViewController::updateUserImage()
{
    // Index 0 is the album and 1 the camera; any other index, such as the cancel button, does
    // nothing.
    ActionSheet::showInView(view(), {}, u"取消"_s, {u"相册"_s, u"相机"_s}, this, [this](int index) {
        // The sheet has gone by the next turn of the event loop.
        if (index == 0)
            QTimer::singleShot(0, this, &QDUserProfileViewController::selectedAlbum);
        else if (index == 1)
            QTimer::singleShot(0, this, &QDUserProfileViewController::selectedCamera);
    });
}

void QDUserProfileViewController::selectedAlbum()
{
    pickFrom(m_album);
}

void QDUserProfileViewController::selectedCamera()
{
    // When the camera cannot be used, its reason is shown instead of opening it.
    if (!m_camera->isAvailable()) {
        ProgressHUD::showInfoWithStatus(m_camera->unavailableReason());
        return;
    }
    pickFrom(m_camera);
}

void QDUserProfileViewController::pickFrom(PictureSource *source)
{
    // The picture as shot or stored: the circular crop below is the only editing.
    source->pick(this, false, this, [this](std::optional<PickedPicture> picked) {
        // A cancelled pick, or an image that failed to load, ends here with no crop.
        if (picked && !picked->image.isNull())
            cropAndUpload(
                UIImageUtility::imageAdujstOrientation(picked->image, picked->exifOrientation, 0));
    });
}

void QDUserProfileViewController::cropAndUpload(const QImage &picture)
{
    auto *crop = new ImageCropScreen(picture, ImageCropScreen::Shape::Circle);
    crop->setObjectName(u"avatarCrop"_s);
    connect(crop, &ImageCropScreen::cropped, this, [this](const QImage &avatar) {
        // The upload starts only after the crop screen has been dismissed, and only with a
        // non-null result.
        dismissViewController(true, this, [this, avatar] {
            if (!avatar.isNull())
                upload(avatar);
        });
    });
    // Cancelling only closes the crop screen; nothing is sent.
    connect(crop, &ImageCropScreen::cancelled, this, [this] { dismissViewController(true); });
    presentViewController(crop, true);
}

void QDUserProfileViewController::upload(const QImage &avatar)
{
    ProgressHUD::show();
    QPointer<QDUserProfileViewController> self(this);
    // The cropped QImage itself is the value for the "avator" field. Success only reloads the
    // table, and a failure leaves the table as it was.
    XUserManager::sharedInstance()->updateUserField(u"avator"_s, QVariant::fromValue(avatar),
        nullptr, [self](const QSharedPointer<XUser> &user, const QString &errorText) {
            if (!user) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            ProgressHUD::showSuccessWithStatus(u"更新成功"_s);
            if (self)
                self->reloadTableView();
        });
}

// --- Platform ---

void QDUserProfileViewController::selectPlatform()
{
    ActionSheet::showInView(view(), u"选择平台"_s, u"取消"_s, platforms, this, [this](int index) {
        const auto user = XUserManager::sharedInstance()->normalUser();
        // platform_ids is read afresh here, while the names on the sheet came from the last
        // reloadDataD in the same order.
        if (!user || index < 0 || index >= user->platform_ids.size())
            return; // the cancel button
        const auto platform = user->platform_ids.at(index);
        // Picking the platform already shown sends nothing; this check compares names, not ids.
        if (platform->platform_name == platformLabel->text())
            return;
        ProgressHUD::show();
        QPointer<QDUserProfileViewController> self(this);
        QDMapiNet::getSwitchPlatform(platform->platform_id, nullptr,
            [self, name = platform->platform_name](
                SXNetOperation *, const QSharedPointer<XUser> &switched, const QString &error) {
                if (!switched) {
                    ProgressHUD::showErrorWithStatus(error);
                    return;
                }
                // A switch is a new sign-in with the returned account.
                XUserManager::sharedInstance()->login_syn_user(switched, [self, name] {
                    // The HUD stays up through the new sign-in and is dismissed only once that
                    // completes; a failed switch replaces it with the error instead.
                    ProgressHUD::dismiss();
                    if (self)
                        self->platformLabel->setText(name);
                });
            });
    });
}

// --- Sex ---

void QDUserProfileViewController::selectedSex()
{
    // Any sheet still open is closed first, so at most one covers the profile.
    closeSexSheet();
    auto *sheet = new QDSexSelictedController(this);
    seleictedVC = sheet;
    // The sheet covers the whole profile, and its dim area takes the space above the bar.
    sheet->setGeometry(rect());
    sheet->DismissSex = [this] {
        closeSexSheet();
        // Nothing was changed: the label shows the account's value again.
        reloadDataD();
    };
    sheet->BlackSex = [this](const QString &title, int index) {
        // The label changes before the request goes out; the failure path restores it from the
        // account.
        userGenderLabel->setText(title);
        reloadTableView();
        ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
        QPointer<QDUserProfileViewController> self(this);
        // Index 0 is sent as "M" and any other index as "F", matching sexText.
        XUserManager::sharedInstance()->updateUserField(u"sex"_s, index == 0 ? u"M"_s : u"F"_s,
            nullptr, [self](const QSharedPointer<XUser> &user, const QString &errorText) {
                if (!user) {
                    ProgressHUD::showErrorWithStatus(errorText);
                    // The change did not happen: the sheet stays, the label tells the truth.
                    if (self)
                        self->reloadDataD();
                    return;
                }
                // Only a successful save closes the sheet.
                if (self)
                    self->closeSexSheet();
                ProgressHUD::showSuccessWithStatus(u"更新成功"_s);
            });
    };
    sheet->view();
    sheet->show();
    sheet->raise();
}

void QDUserProfileViewController::closeSexSheet()
{
    // deleteLater rather than delete: DismissSex and BlackSex run inside the sheet's own button
    // handlers, so an immediate delete would destroy the sheet while its code is still running.
    // hide takes it off screen at once, and clear drops the pointer now instead of when the
    // deletion happens.
    if (seleictedVC)
        seleictedVC->deleteLater();
    if (seleictedVC)
        seleictedVC->hide();
    seleictedVC.clear();
}
