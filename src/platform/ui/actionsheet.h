#pragma once

#include "platform/ui/buttonoverlay.h"

// A sheet of buttons that rises from the bottom of the window, as the phone's action sheet.
// It never blocks the event loop; the tapped button's index reaches the callback exactly once,
// after the sheet closed. The other buttons are indices 0..n-1 from the top; the cancel
// button, when given, comes last, set apart at the bottom, with index n.
class ActionSheet final : public ButtonOverlay
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionSheet)
public:
    // Shows a sheet over the window of `view` (the key window when `view` is nullptr).
    // `onTap` is dropped when `context` is gone by the tap.
    static ActionSheet *showInView(QWidget *view, const QString &title, const QString &cancelTitle,
        const QStringList &otherTitles, QObject *context = nullptr, Callback onTap = {});

    // The newest sheet that is open, else nullptr (tests press its buttons).
    static ActionSheet *current();

    QString title() const { return m_title; }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return m_hasCancel ? int(buttonTitles().size()) - 1 : -1; }

protected:
    void layoutPanel() override;
    void paintPanels(QPainter &painter) override;

private:
    ActionSheet(QWidget *host, const QString &title, const QString &cancelTitle,
        const QStringList &otherTitles);
    void build();

    QString m_title;
    bool m_hasCancel = false;
    QWidget *m_group = nullptr;
    QWidget *m_cancel = nullptr;
};
