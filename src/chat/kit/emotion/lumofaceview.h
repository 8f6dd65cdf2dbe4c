#pragma once

#include "chat/kit/emotion/lumoemotion.h"
#include "chat/kit/emotion/lumofacialview.h"

#include <QList>
#include <QWidget>

class KitButton;
class QScrollArea;

// The emotion keyboard: the paged grid of the current set, a strip of tabs (one per set, shown
// from two sets on) and a send button. Keys go to the input bar through LMFaceDelegate.
class LumoFaceView final : public QWidget, public LumoFacialViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoFaceView)
public:
    static constexpr int kTabTagBase = 1000;

    explicit LumoFaceView(const QRect &frame, QWidget *parent = nullptr);
    ~LumoFaceView() override;

    LMFaceDelegate *delegate() const { return m_delegate; }
    void setDelegate(LMFaceDelegate *delegate) { m_delegate = delegate; }

    LumoFacialView *facialView() const { return m_facialView; }
    QScrollArea *bottomScrollView() const { return m_bottomScrollView; }
    KitButton *sendButton() const { return m_sendButton; }
    int currentSelectIndex() const { return m_currentSelectIndex; }
    QList<LumoEmotionManager> emotionManagers() const { return m_emotionManagers; }
    // Takes the sets, putting a delete key at the end of every full page and after the last
    // emotion of every set but animated ones.
    void setEmotionManagers(const QList<LumoEmotionManager> &sets);
    // Hands the sets to the grid.
    void reloadEmotionData();
    bool stringIsFace(const QString &text) const;
    // The tab buttons, one per set (none while there is a single set).
    QList<KitButton *> tabButtons() const { return m_tabs; }
    void didSelect(KitButton *tab);

    // LumoFacialViewDelegate
    void selectedFacialView(const QString &text) override;
    void deleteSelected(const QString &text) override;
    void sendFace() override;
    void sendFace(const LumoEmotion &emotion) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildTabs();

    LMFaceDelegate *m_delegate = nullptr;
    LumoFacialView *m_facialView;
    QScrollArea *m_bottomScrollView;
    KitButton *m_sendButton;
    QList<KitButton *> m_tabs;
    QList<LumoEmotionManager> m_emotionManagers;
    int m_currentSelectIndex = kTabTagBase;
};

// The chat's one emotion set: its 35 emoji on pages of 3 rows of 7.
LumoEmotionManager defaultEmojiEmotionSet();
