#include "chat/kit/base/lumoviewcontroller.h"

#include <QApplication>
#include <QMouseEvent>

// Watches the application's taps and reports those that end on the screen's view, outside the
// widget being edited (a tap into the field itself keeps the keyboard).
class TapToEndEditing final : public QObject
{
public:
    explicit TapToEndEditing(LumoViewController *screen)
        : QObject(screen)
        , m_screen(screen)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType())
            return false;
        auto *target = static_cast<QWidget *>(watched);
        if (target != m_screen && !m_screen->isAncestorOf(target))
            return false;
        QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == target || focus->isAncestorOf(target)))
            return false;
        m_screen->tapViewAction();
        return false;
    }

private:
    LumoViewController *m_screen;
};

LumoViewController::LumoViewController(QWidget *parent)
    : ViewController(parent)
{ }

LumoViewController::~LumoViewController() = default;

QObject *LumoViewController::tapRecognizer() const
{
    return m_tapRecognizer;
}

void LumoViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Content starts below the bars: our navigation controller lays screens out that way.
    setEndEditingWhenTap(true);
}

void LumoViewController::setEndEditingWhenTap(bool endEditing)
{
    if (endEditing == m_endEditingWhenTap)
        return;
    m_endEditingWhenTap = endEditing;
    if (endEditing)
        m_tapRecognizer = new TapToEndEditing(this);
    else
        delete m_tapRecognizer.data();
}

void LumoViewController::tapViewAction()
{
    endEditing(this);
}

void endEditing(QWidget *view)
{
    QWidget *focus = QApplication::focusWidget();
    if (view && focus && (focus == view || view->isAncestorOf(focus)))
        focus->clearFocus();
}
