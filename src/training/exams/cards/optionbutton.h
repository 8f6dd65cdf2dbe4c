#pragma once

#include <QAbstractButton>
#include <QPointer>

// One option of a choice card, or one item of a matching card: a white box with a left-aligned,
// wrapping title drawn in dark grey, or in the accent colour while selected. A left matching item
// keeps the right item it is linked to in `attachment`.
class QDExamQuestionCardChoiceOptionButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDExamQuestionCardChoiceOptionButton)
public:
    explicit QDExamQuestionCardChoiceOptionButton(QWidget *parent = nullptr);

    QString answerCode() const { return m_answerCode; }
    void setAnswerCode(const QString &code) { m_answerCode = code; }
    QDExamQuestionCardChoiceOptionButton *attachment() const { return m_attachment; }
    void setAttachment(QDExamQuestionCardChoiceOptionButton *item) { m_attachment = item; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The background while selected (matching items grey a little); the normal one is white.
    void setSelectedBackground(const QColor &color);

    // The height the title takes in a box `width` wide (no padding).
    static int titleHeight(const QString &title, int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_answerCode;
    QPointer<QDExamQuestionCardChoiceOptionButton> m_attachment;
    bool m_selected = false;
    QColor m_selectedBackground = Qt::white;
};
