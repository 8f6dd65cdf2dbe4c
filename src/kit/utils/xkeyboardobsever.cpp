/*
 * Turns input-method changes into show and hide callbacks. Both the rectangle signal and the
 * visibility signal run inputMethodChanged. It reports a show with the current rectangle, or a
 * hide if a show was reported before. m_shown, which the manual report methods also set, keeps
 * hides from repeating; shows repeat on every change.
 */
#include "kit/utils/xkeyboardobsever.h"

#include <QGuiApplication>
#include <QInputMethod>

XKeyBoardObsever::XKeyBoardObsever(QObject *parent)
    : QObject(parent)
{
    if (QInputMethod *im = QGuiApplication::inputMethod()) {
        connect(im, &QInputMethod::keyboardRectangleChanged, this,
            &XKeyBoardObsever::inputMethodChanged);
        connect(im, &QInputMethod::visibleChanged, this, &XKeyBoardObsever::inputMethodChanged);
    }
}

XKeyBoardObsever::~XKeyBoardObsever() = default;

void XKeyBoardObsever::inputMethodChanged()
{
    QInputMethod *im = QGuiApplication::inputMethod();
    if (!im)
        return;
    const QRectF frame = im->keyboardRectangle();
    // A visible input method with an empty rectangle counts as hidden.
    if (im->isVisible() && !frame.isEmpty())
        keyboardWillShowWithFrame(frame);
    else if (m_shown)
        keyboardWillHideNow();
}

void XKeyBoardObsever::keyboardWillShowWithFrame(const QRectF &frame, const Motion &motion)
{
    m_shown = true;
    if (m_willShow)
        m_willShow(frame, motion);
}

void XKeyBoardObsever::keyboardWillHideNow(const Motion &motion)
{
    m_shown = false;
    if (m_willHide)
        m_willHide(motion);
}
