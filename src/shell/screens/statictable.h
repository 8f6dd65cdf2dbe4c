#pragma once

#include "kit/list/sxcellobj.h"

#include <QPointer>
#include <QSharedPointer>

// One row of a screen whose table is fixed (profile, bindings, user centre, settings, about): a
// title with an optional picture, and optionally a widget of the screen shown in the row, either
// at its right end (a status label, a switch) or over the whole row (the user centre's header).
// The screen owns those widgets and keeps pointers to them; a cell only borrows them while it
// shows the row and hands them back to `owner` when it is reused.
class StaticRow final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaticRow)
public:
    explicit StaticRow(QWidget *owner, const QString &title = {}, qreal height = 44);

    QPointer<QWidget> owner;
    QString title;
    QString imageName; // a bundle picture left of the title
    qreal height = 44;
    bool disclosure = false; // a chevron at the right end: the row leads somewhere
    bool selectable = true; // false: a tap shows no highlight
    QString segue; // the segue a tap triggers, if any
    QPointer<QWidget> accessory; // at the right end (a QLabel takes the right part of the row)
    QPointer<QWidget> fill; // over the whole row
};
using StaticRowPtr = QSharedPointer<StaticRow>;

// The cell that shows a StaticRow.
class StaticTableCell final : public SXTableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaticTableCell)
public:
    using SXTableViewCell::SXTableViewCell;
    ~StaticTableCell() override;

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    void setContent(const SXContent &content, const QVariant &ext) override;
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void giveBack();
    void layoutBorrowed();

    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_fill;
    QPointer<QWidget> m_owner;
    bool m_disclosure = false;
};

// The sections of a fixed table as the data source's rows.
SXCellSections staticSections(const QList<QList<StaticRowPtr>> &sections);
