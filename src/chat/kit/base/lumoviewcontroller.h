#pragma once

#include "platform/ui/viewcontroller.h"

#include <QPointer>
#include <QVariantList>

class TapToEndEditing;

// The chat kit's plain screen: a tap anywhere on it outside the field being edited ends the
// editing (the keyboard goes), from the moment its view has loaded.
class LumoViewController : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoViewController)
public:
    explicit LumoViewController(QWidget *parent = nullptr);
    ~LumoViewController() override;

    bool endEditingWhenTap() const { return m_endEditingWhenTap; }
    void setEndEditingWhenTap(bool endEditing);
    // The object that watches for taps while ending editing is on (null otherwise).
    QObject *tapRecognizer() const;

    QVariantList rightItems() const { return m_rightItems; }
    void setRightItems(const QVariantList &items) { m_rightItems = items; }

protected:
    void viewDidLoad() override;
    // A finished tap on the view: ends editing inside it.
    virtual void tapViewAction();

private:
    friend class TapToEndEditing;
    bool m_endEditingWhenTap = false;
    QPointer<TapToEndEditing> m_tapRecognizer;
    QVariantList m_rightItems;
};

// Ends editing in `view`: the widget holding the keyboard focus inside it gives it up.
void endEditing(QWidget *view);
