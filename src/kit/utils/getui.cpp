/*
 * Builds plain Qt controls placed at a fixed frame. Every control gets a pixel-size font and black
 * text in its palette. FieldSideViews is a QObject child of its field, so it lives and dies with
 * it. Through an event filter it keeps the side widgets inside the field, pinned to its edges, and
 * keeps the text margins clear of them. The button takes a style sheet only for a bundled image
 * with a plain name, and it reaches its action through the context object.
 */
#include "kit/utils/getui.h"

#include "kit/cache/sximagecache.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QFont fontOfSize(qreal size)
{
    QFont f;
    // Rounded to whole pixels and kept at least 1, so a size of 0.4 gives 1 and 13.6 gives 14; a
    // zero or negative size still yields a usable font.
    f.setPixelSize(std::max(1, qRound(size)));
    return f;
}

void setBlackText(QWidget *w)
{
    // All three text roles are set, so the text is black whether the widget draws it as editable
    // text, window text or button text.
    QPalette p = w->palette();
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    w->setPalette(p);
}

// Keeps a field's side views at its edges: the left one always, the right one while editing.
class FieldSideViews final : public QObject
{
public:
    // Parenting the filter to the field deletes it with the field, so it needs no other owner.
    FieldSideViews(QLineEdit *field, QWidget *left, QWidget *right)
        : QObject(field)
        , m_field(field)
        , m_left(left)
        , m_right(right)
    {
        // Reparenting makes each side widget a child drawn over the field and deleted with it; a
        // null side is skipped.
        for (QWidget *side : {left, right}) {
            if (side)
                side->setParent(field);
        }
        if (m_left)
            m_left->show();
        // Starts in step with the current focus, since only later focus events would change the
        // visibility.
        if (m_right)
            m_right->setVisible(field->hasFocus());
        field->installEventFilter(this);
        place();
    }

protected:
    // Returns false in every case, so the field still handles its own resize and focus events; the
    // filter only watches them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
            // Re-laying out on resize keeps the right view at the field's right edge.
            place();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (m_right)
                m_right->setVisible(event->type() == QEvent::FocusIn);
            // Placement runs after the visibility change because place reads isVisible to decide
            // whether to reserve the right margin.
            place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void place()
    {
        const int h = m_field->height();
        int leftMargin = 0, rightMargin = 0;
        if (m_left) {
            // A side widget without a size yet becomes a square of the field's height: in a
            // 40-high field, an empty left view is 40x40 at y 0 with a text margin of 40.
            const QSize s = m_left->size().isEmpty() ? QSize(h, h) : m_left->size();
            // Centred vertically: a 24-high view in a 40-high field sits at y (40 - 24) / 2 = 8.
            m_left->setGeometry(0, (h - s.height()) / 2, s.width(), s.height());
            leftMargin = s.width();
        }
        // A hidden right view reserves no margin, so the text reaches the right edge while the
        // field is unfocused.
        if (m_right && m_right->isVisible()) {
            const QSize s = m_right->size().isEmpty() ? QSize(h, h) : m_right->size();
            m_right->setGeometry(
                m_field->width() - s.width(), (h - s.height()) / 2, s.width(), s.height());
            rightMargin = s.width();
        }
        // The margins equal the side widths, so typed text never runs under a side widget.
        m_field->setTextMargins(leftMargin, 0, rightMargin, 0);
    }

    QLineEdit *m_field;
    QWidget *m_left;
    QWidget *m_right;
};

} // namespace

QLineEdit *GetUI::createTextFieldWithFrame(const QRect &frame, const QString &placeholder,
    bool passWord, QWidget *leftView, QWidget *rightView, float fontSize, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setGeometry(frame);
    field->setPlaceholderText(placeholder);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setEchoMode(passWord ? QLineEdit::Password : QLineEdit::Normal);
    field->setFrame(true);
    field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase
        | (passWord ? Qt::ImhHiddenText | Qt::ImhSensitiveData : Qt::ImhNone));
    field->setClearButtonEnabled(true);
    field->setFont(fontOfSize(fontSize));
    setBlackText(field);
    // The filter is made only when there is a side widget; the field then owns it, so no pointer
    // is kept.
    if (leftView || rightView)
        new FieldSideViews(field, leftView, rightView);
    return field;
}

QLabel *GetUI::createLabelWithFrame(
    const QRect &frame, int fontSize, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // shown as given, never read as markup
    label->setText(text);
    label->setGeometry(frame);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With a translucent background and no auto-fill, the label draws only its text over whatever
    // lies behind it.
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setFont(fontOfSize(fontSize));
    setBlackText(label);
    return label;
}

QPushButton *GetUI::createButtonWithFrame(const QRect &frame, const QString &imageName,
    QObject *context, std::function<void()> action, const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setGeometry(frame);
    button->setFlat(true);
    setBlackText(button);
    // The name goes into a style sheet only when it is a plain file name of a bundled image.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_@.-]+$"));
    // An empty path means no image is known for the name; the button then stays flat, showing only
    // its title.
    const QString path = SXImageCache::imagePath(imageName);
    // A name with any character other than letters, digits, "_", "@", "." or "-" never reaches the
    // style sheet, even when a path exists for it.
    if (!path.isEmpty() && plainName.match(imageName).hasMatch()) {
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: black; "
                                             "border-image: url(\"%1\"); }")
                                  .arg(path));
    }
    // The lambda is connected with the context as receiver, so Qt drops the connection when the
    // context is destroyed. Without a context or an action, clicks do nothing.
    if (context && action)
        QObject::connect(
            button, &QPushButton::clicked, context, [action = std::move(action)] { action(); });
    return button;
}

QLabel *GetUI::createImageViewWithFrame(
    const QRect &frame, const QString &imageName, QWidget *parent)
{
    auto *view = new QLabel(parent);
    view->setGeometry(frame);
    // The pixmap is stretched to fill the frame, whatever its aspect ratio.
    view->setScaledContents(true);
    // Mouse events are left on, so the label receives clicks itself rather than passing them
    // through.
    view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    const QImage image = SXImageCache::imageNamed(imageName);
    // A name the cache cannot find leaves an empty label.
    if (!image.isNull())
        view->setPixmap(QPixmap::fromImage(image));
    return view;
}
