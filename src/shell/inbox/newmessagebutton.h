#pragma once

#include "shell/widgets/xbutton.h"

#include <QPointer>
#include <QVariantList>

#include <QLabel>

// The message button of the home page's navigation bar: the picture "message", and room for an
// unread dot ("messageDrown", 8 x 8) that a list of message dictionaries would drive. The
// button makes no dot itself, so only the icon shows unless a dot view is handed in.
class NewMessageButton final : public XButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewMessageButton)
public:
    static constexpr int kDotSide = 8;

    explicit NewMessageButton(QWidget *parent = nullptr);

    QVariantList array() const { return m_array; }
    // Keeps the message dictionaries; for a signed-in learner, the dot (when there is one)
    // shows while any of them has a "have_read" other than 1.
    void setArray(const QVariantList &array);

    QLabel *messageView() const { return m_messageView; }
    void setMessageView(QLabel *view);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeDot();

    QVariantList m_array;
    QVariantList m_messageArr; // declared for subclasses; nothing in the app fills it
    QObject *m_viewModel = nullptr; // likewise declared and unused
    QPointer<QLabel> m_messageView;
};
