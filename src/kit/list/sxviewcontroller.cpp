#include "kit/list/sxviewcontroller.h"

#include "kit/list/uiviewcontroller_ispresentmodal.h"
#include "kit/net/sxapp.h"
#include "kit/widgets/sxbutton.h"
#include "platform/ui/navigationcontroller.h"

namespace {
constexpr int kCloseButtonWidth = 49;
constexpr int kCloseButtonHeight = 40;
} // namespace

SXViewController::SXViewController(QWidget *parent)
    : ViewController(parent)
{ }

void SXViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    if (m_needLeftPresentCloseButton && isPresentModal(this)
        && !navigationItem()->leftBarButtonItem()) {
        auto *button = new SXButton;
        button->resize(kCloseButtonWidth, kCloseButtonHeight);
        button->setText(SXLocalizedText(QStringLiteral("nav->button->关闭")));
        button->setTitleColor(Qt::white);
        connect(button, &QAbstractButton::clicked, this, &SXViewController::onClose);
        navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(button));
    }
}

void SXViewController::onClose()
{
    NavigationController *nav = navigationController();
    if (isPresentModal(this)) {
        // A screen presented on its own (no navigation controller) dismisses itself.
        (nav ? static_cast<ViewController *>(nav) : this)->dismissViewController(true);
        return;
    }
    if (nav)
        nav->popViewController(true);
}
