#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QPointer>

class PlaceholderTextView;
class QPushButton;
class SWPhotoPicker;
class TopicPosting;
class XKeyBoardObsever;
class _QDPostViewPicView;

// The editor of a new topic for a channel's board: a text (no title), up to eight pictures and
// "发布". Posting blocks the screen until the topic is created; then the editor closes and
// announces "kNewFeedDidPost". A failed creation keeps the editor as it was, says why and
// announces nothing; pictures that did not arrive are reported.
class QDPostViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDPostViewController)
    Q_PROPERTY(QString moduleId READ moduleId WRITE setModuleId)
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName)
public:
    static constexpr int kDefaultKeyboardHeight = 234;
    static constexpr int kBarHeight = 36;

    explicit QDPostViewController(QWidget *parent = nullptr);
    ~QDPostViewController() override;

    QString moduleId() const { return m_moduleId; }
    void setModuleId(const QString &moduleId) { m_moduleId = moduleId; }
    QString moduleName() const { return m_moduleName; }
    void setModuleName(const QString &moduleName) { m_moduleName = moduleName; }

    PlaceholderTextView *textView() const { return m_textView; }
    QWidget *bottomBarView() const { return m_bottomBarView; }
    QPushButton *sendButton() const { return m_sendButton; }
    _QDPostViewPicView *bottomPicView() const { return m_bottomPicView; }
    SWPhotoPicker *picker();
    TopicPosting *posting() const { return m_posting; }

    // The send button.
    void onTapSend1();
    // The strip's add tile: one picture from the camera or the album.
    void onTapAddAction();

    // What the learner is told about pictures that did not arrive.
    static QString missingPicturesText(int missing);

signals:
    // The post ended: created or not.
    void postFinished(bool created);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    void onPosted(bool created, const QString &errorText, int missingPictures);

    QString m_moduleId;
    QString m_moduleName;
    PlaceholderTextView *m_textView = nullptr;
    QWidget *m_bottomBarView = nullptr;
    QPushButton *m_sendButton = nullptr;
    _QDPostViewPicView *m_bottomPicView = nullptr;
    XKeyBoardObsever *m_obseber = nullptr;
    SWPhotoPicker *m_picker = nullptr;
    TopicPosting *m_posting = nullptr;
    int m_keyboardHeight = kDefaultKeyboardHeight;
};
