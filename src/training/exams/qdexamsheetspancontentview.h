#pragma once

#include "kit/list/weakdelegate.h"
#include "platform/ui/table/scrollview.h"

#include <QList>
#include <QString>

// Where the grid reports a tapped number.
class QDExamSheetSpanContentViewDelegate
{
public:
    virtual ~QDExamSheetSpanContentViewDelegate() = default;
    virtual void spanContentViewDidSelect(qsizetype index) { Q_UNUSED(index); }
};

// The answer sheet's grid: square cells titled with question numbers, `column` to a row, 8 pt
// apart, coloured by state; it scrolls vertically when the paper is long. The cells are painted
// rather than made as widgets, so a rebuild for a long paper stays cheap.
class QDExamSheetSpanContentView final : public ScrollView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamSheetSpanContentView)
public:
    enum State { Unanswered = 0, Answered = 1, Marked = 2 };
    static constexpr qreal kSpacing = 8;

    explicit QDExamSheetSpanContentView(QWidget *parent = nullptr);

    int column() const { return m_column; }
    void setColumn(int column);
    template<class D> void setMyDelegate(D *delegate) { m_delegate.set(delegate); }

    // Removes every span.
    void clean();
    // Appends a span: 2 marked, 1 answered, anything else unanswered.
    void addSpan(const QString &title, int state);

    qsizetype spanCount() const { return m_spans.size(); }
    QString titleAt(qsizetype index) const { return m_spans.value(index).title; }
    State stateAt(qsizetype index) const { return m_spans.value(index).state; }
    // The side of one cell for the current width.
    qreal cellSide() const;
    // Where span `index` stands, in content coordinates.
    QRectF spanRect(qsizetype index) const;
    // Reports span `index` to the delegate, as a tap on it does.
    void onSelect(qsizetype index);

    static QColor colorFor(State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void handleTap(QPoint viewportPos) override;

private:
    struct Span
    {
        QString title;
        State state = Unanswered;
    };
    int perRow() const;
    void updateContentSize();

    int m_column = 6;
    QList<Span> m_spans;
    WeakDelegate<QDExamSheetSpanContentViewDelegate> m_delegate;
};
