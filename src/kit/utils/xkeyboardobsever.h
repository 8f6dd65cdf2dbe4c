#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QRectF>

#include <chrono>
#include <functional>

// Tells an input bar when the on-screen keyboard is about to appear, change or go away, with the
// keyboard's final frame and the length and curve of its motion, so the bar can move with it.
// It follows the input method's keyboard rectangle; the app (or a test) can also report keyboard
// changes itself through keyboardWillShowWithFrame() / keyboardWillHideNow().
class XKeyBoardObsever final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XKeyBoardObsever)
public:
    struct Motion
    {
        std::chrono::milliseconds duration;
        QEasingCurve curve;
    };
    // The phone keyboard's own motion: a quarter second, easing out.
    static Motion defaultMotion()
    {
        return {std::chrono::milliseconds(250), QEasingCurve::OutCubic};
    }

    using ShowHandler = std::function<void(const QRectF &frame, const Motion &motion)>;
    using HideHandler = std::function<void(const Motion &motion)>;

    explicit XKeyBoardObsever(QObject *parent = nullptr);
    ~XKeyBoardObsever() override;

    // Called when the keyboard is about to appear or change, with its final frame. Unset: nothing
    // runs.
    void setKeyboardWillShow(ShowHandler handler) { m_willShow = std::move(handler); }
    // Called when the keyboard is about to go away. Unset: the event is taken and ignored.
    void setKeyboardWillHide(HideHandler handler) { m_willHide = std::move(handler); }

    void keyboardWillShowWithFrame(const QRectF &frame, const Motion &motion = defaultMotion());
    void keyboardWillHideNow(const Motion &motion = defaultMotion());

private:
    void inputMethodChanged();

    ShowHandler m_willShow;
    HideHandler m_willHide;
    bool m_shown = false;
};
