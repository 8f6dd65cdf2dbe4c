#pragma once

#include "platform/ui/viewcontroller.h"

// Base of the app's screens that are not table controllers: a white background and, when the
// screen was presented modally, a close button titled "关闭" at the left of its navigation bar.
class SXViewController : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXViewController)
public:
    explicit SXViewController(QWidget *parent = nullptr);

    // Read when the view loads; clear it before that to keep the close button away.
    bool needLeftPresentCloseButton() const { return m_needLeftPresentCloseButton; }
    void setNeedLeftPresentCloseButton(bool need) { m_needLeftPresentCloseButton = need; }

    // Dismisses the screen's navigation controller when presented modally, else pops.
    void onClose();

protected:
    void viewDidLoad() override;

private:
    bool m_needLeftPresentCloseButton = true;
};
