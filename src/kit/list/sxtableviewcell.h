#pragma once

#include "kit/list/weakdelegate.h"
#include "platform/ui/table/indexpath.h"
#include "platform/ui/table/tableviewcell.h"

#include <QByteArray>
#include <QMarginsF>
#include <QSharedPointer>
#include <QVariant>
#include <QVariantList>
#include <QWeakPointer>

class SXTableViewCell;

// What a row shows: a model object as a rule.
using SXContent = QSharedPointer<QObject>;

// Where a cell reports what the user did: the action names the cell's own action method
// ("onReply"), the objects hold the sender.
class SXTableViewCellDelegate
{
public:
    virtual ~SXTableViewCellDelegate() = default;
    virtual void sxCell(SXTableViewCell *cell, const QByteArray &action, const QVariantList &objs)
    {
        Q_UNUSED(cell);
        Q_UNUSED(action);
        Q_UNUSED(objs);
    }
};

// Base of the kit's list cells: a bottom separator line, a selection colour, the row it shows
// and a weak reference to the row's content. Subclasses build their widgets in onInitialize(),
// give their row height from a static heightForContent() (no cell is built to measure a row)
// and show a row in setContent().
//
//   class QDCommentCell final : public SXTableViewCell {
//       Q_OBJECT
//   public:
//       using SXTableViewCell::SXTableViewCell;
//       static qreal heightForContent(const SXContent &, qreal width, const QVariant &ext);
//       void setContent(const SXContent &content, const QVariant &ext) override;
//   protected:
//       void onInitialize() override;
//   };
class SXTableViewCell : public TableViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXTableViewCell)
public:
    explicit SXTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~SXTableViewCell() override;

    // Makes a cell of class `Cell` and runs its set-up (onInitialize included).
    template<class Cell> static Cell *create(const QString &reuseIdentifier)
    {
        auto *cell = new Cell(reuseIdentifier);
        cell->initialize();
        return cell;
    }

    static qreal heightForContent(const SXContent &content, qreal limitWidth, const QVariant &ext);
    // Shows `content`; the kit keeps it weakly. Subclasses call the kit's version.
    virtual void setContent(const SXContent &content, const QVariant &ext);
    SXContent content() const { return m_content.toStrongRef(); }

    bool showBottomLine() const { return m_showBottomLine; }
    void setShowBottomLine(bool show);
    bool selectEnable() const { return m_selectEnable; }
    void setSelectEnable(bool enable);
    QColor bottomLineColor() const { return m_bottomLineColor; } // invalid: 0xDDDDDD
    void setBottomLineColor(const QColor &color);
    double bottomLinePadding() const { return m_bottomLinePadding; }
    void setBottomLinePadding(double padding);
    QMarginsF bottomLineInset() const { return m_bottomLineInset; }
    void setBottomLineInset(const QMarginsF &inset);
    double bottomLineWeight() const { return m_bottomLineWeight; }
    void setBottomLineWeight(double weight);
    QColor selectBackgroundColor() const { return m_selectBackgroundColor; }
    void setSelectBackgroundColor(const QColor &color); // invalid: no selection colour
    QColor originBackgroundColor() const { return m_originBackgroundColor; }
    void setOriginBackgroundColor(const QColor &color) { m_originBackgroundColor = color; }

    IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const IndexPath &path) { m_indexPath = path; }

    template<class D> void setDelegate(D *delegate) { m_delegate.set(delegate); }
    void clearDelegate() { m_delegate.clear(); }
    SXTableViewCellDelegate *delegate() const { return m_delegate.get(); }

    // The bottom line's rectangle now; empty while hidden.
    QRectF bottomLineRect() const;

    void prepareForReuse() override;

protected:
    // Builds the cell's widgets; called once, right after construction by create().
    virtual void onInitialize() { }
    // Reports a user action to the delegate: respond("onReply", {QVariant::fromValue(button)}).
    void respond(const QByteArray &action, const QVariantList &objs);

    void paintEvent(QPaintEvent *event) override;

private:
    void initialize();
    void applySelectionColour();

    bool m_showBottomLine = false;
    bool m_selectEnable = true;
    QColor m_bottomLineColor;
    double m_bottomLinePadding = 0;
    QMarginsF m_bottomLineInset;
    double m_bottomLineWeight = 0.5;
    QColor m_selectBackgroundColor;
    QColor m_originBackgroundColor;
    IndexPath m_indexPath;
    QWeakPointer<QObject> m_content;
    WeakDelegate<SXTableViewCellDelegate> m_delegate;
};
