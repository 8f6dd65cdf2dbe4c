/*
 * Shows three secret text fields and a save button. Saving first runs formError on the three
 * texts, shows the first problem and stops; otherwise it sends the old and new password and, on
 * success, goes back one screen. The repeated password is only checked, never sent.
 */
#include "shell/profile/qdupdatepasswordviewcontroller.h"

#include "api/net/qdmapinet.h"
#include "kit/utils/getui.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "shell/account/accountfields.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

QDUpdatePasswordViewController::QDUpdatePasswordViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"修改密码"_s);
}

void QDUpdatePasswordViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    const std::pair<QLineEdit **, QString> fields[] = {{&oldTextField, u"旧密码"_s},
        {&nextTextField, u"新密码"_s}, {&repeatTextField, u"再次输入新密码"_s}};
    const char *names[] = {"oldTextField", "nextTextField", "repeatTextField"};
    int y = 20;
    // The fields go at y 20, 70 and 120, 50 apart, and the loop leaves y at 170, so the save
    // button sits at 180.
    for (int i = 0; i < 3; ++i) {
        QLineEdit *field = GetUI::createTextFieldWithFrame(
            QRect(15, y, 345, 40), fields[i].second, true, nullptr, nullptr, 15, this);
        field->setObjectName(QString::fromLatin1(names[i]));
        makeSecretField(field);
        *fields[i].first = field;
        y += 50;
    }
    auto *save = new QPushButton(u"保存"_s, this);
    save->setObjectName(u"saveButton"_s);
    save->setGeometry(15, y + 10, 345, 40);
    save->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(save, &QPushButton::clicked, this, &QDUpdatePasswordViewController::onTapSave);
    showControls(this);
}

QString QDUpdatePasswordViewController::formError(
    const QString &old, const QString &next, const QString &repeat)
{
    // Checked in order, and the first failure wins: ("", "a", "b") reports the old password
    // missing, ("x", "a", "") the new one, and ("x", "a", "b") the mismatch.
    if (old.isEmpty())
        return u"请填写旧密码"_s;
    if (next.isEmpty() || repeat.isEmpty())
        return u"请填写新密码"_s;
    if (next != repeat)
        return u"两次填写的新密码不一致"_s;
    return {};
}

void QDUpdatePasswordViewController::onTapSave()
{
    const QString old = oldTextField->text();
    const QString next = nextTextField->text();
    if (const QString error = formError(old, next, repeatTextField->text()); !error.isEmpty()) {
        ProgressHUD::showInfoWithStatus(error);
        return;
    }
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    // The reply can arrive after the screen has been closed; the QPointer lets the callback skip
    // popping a destroyed controller while the HUD messages still show.
    QPointer<QDUpdatePasswordViewController> self(this);
    // Typed as is: the API client hashes both.
    QDMapiNet::userUpdatePasswordOld(
        old, next, nullptr, [self](SXNetOperation *, bool ok, const QString &errorText) {
            // On failure the screen stays, with the fields as typed, so the learner can correct
            // them and retry.
            if (!ok) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            ProgressHUD::showSuccessWithStatus(u"修改密码成功"_s);
            if (self && self->navigationController())
                self->navigationController()->popViewController(true);
        });
}
