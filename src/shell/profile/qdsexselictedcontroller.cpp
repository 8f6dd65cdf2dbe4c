/*
 * Builds the sex sheet in viewDidLoad: a dimmed area, a button bar and a two-row list whose rows
 * come from rowTitles. Picking a row goes through pickRow, which keeps sextTitle and selctedIndex
 * in step with the list. The confirm button hands that pair to BlackSex and the cancel button
 * calls DismissSex, each only if set. layoutSheet places everything from the bottom edge up and
 * runs again on each resize once the view exists.
 */
#include "shell/profile/qdsexselictedcontroller.h"

#include "platform/ui/style.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

QDSexSelictedController::QDSexSelictedController(QWidget *parent)
    : ViewController(parent)
    , sextTitle(rowTitles().constFirst())
{ }

QStringList QDSexSelictedController::rowTitles()
{
    // A title's position here is the index BlackSex passes on, so reordering changes what the
    // owner receives; the profile sends index 0 as "M" and any other index as "F".
    return {u"男"_s, u"女"_s};
}

void QDSexSelictedController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setAutoFillBackground(false);
    bgView = new QWidget(this);
    bgView->setObjectName(u"bgView"_s);
    bgView->setStyleSheet(u"background: rgba(0, 0, 0, 77);"_s);
    buttonView = new QWidget(this);
    buttonView->setObjectName(u"buttonView"_s);
    buttonView->setStyleSheet(u"background: white;"_s);
    const QString blue = u"QPushButton { color: %1; border: none; background: white; }"_s.arg(
        ::Style::systemBlue().name());
    cancleBtn = new QPushButton(u"取消"_s, buttonView);
    cancleBtn->setObjectName(u"cancleBtn"_s);
    cancleBtn->setStyleSheet(blue);
    entrueBtn = new QPushButton(u"确定"_s, buttonView);
    entrueBtn->setObjectName(u"entrueBtn"_s);
    entrueBtn->setStyleSheet(blue);
    titlLable = new QLabel(u"性别"_s, buttonView);
    titlLable->setStyleSheet(u"color: black;"_s);

    pickView = new QListWidget(this);
    pickView->setObjectName(u"pickView"_s);
    pickView->setStyleSheet(u"QListWidget { background: white; border: none; }"_s
                            u"QListWidget::item { height: 30px; }"_s);
    for (const QString &title : rowTitles()) {
        auto *item = new QListWidgetItem(title, pickView);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(0, kRowHeight));
    }
    pickView->setCurrentRow(0);
    // Connected after setCurrentRow(0), so the initial selection does not go through pickRow; the
    // constructor has already set the matching title.
    connect(pickView, &QListWidget::currentRowChanged, this, &QDSexSelictedController::pickRow);
    connect(cancleBtn, &QPushButton::clicked, this, [this] {
        if (DismissSex)
            DismissSex();
    });
    connect(entrueBtn, &QPushButton::clicked, this, [this] {
        if (BlackSex)
            BlackSex(sextTitle, selctedIndex);
    });
    layoutSheet();
}

void QDSexSelictedController::pickRow(int row)
{
    const QStringList titles = rowTitles();
    // Rows outside the list, such as the -1 a cleared list reports, leave the choice unchanged.
    if (row < 0 || row >= titles.size())
        return;
    sextTitle = titles.at(row);
    selctedIndex = row;
    // When the list's own signal calls this, the row is already current. When it is called
    // directly, setCurrentRow emits currentRowChanged and re-enters here once, and this check
    // stops it there.
    if (pickView && pickView->currentRow() != row)
        pickView->setCurrentRow(row);
}

void QDSexSelictedController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // layoutSheet dereferences the widgets made in viewDidLoad, so a resize before that is
    // skipped.
    if (isViewLoaded())
        layoutSheet();
}

void QDSexSelictedController::layoutSheet()
{
    const int w = width();
    const int h = height();
    // For a 600-high sheet: barTop = 600 - 250 - 30 = 320, so the dim area covers 0..320, the bar
    // 320..350 and the list 350..600. Below a height of 280 the dim area gets no height.
    const int barTop = h - kPickerHeight - kButtonBarHeight;
    bgView->setGeometry(0, 0, w, std::max(0, barTop));
    buttonView->setGeometry(0, barTop, w, kButtonBarHeight);
    cancleBtn->setGeometry(15, 0, 50, kButtonBarHeight);
    entrueBtn->setGeometry(w - 50, 0, 50, kButtonBarHeight);
    titlLable->setGeometry(w / 2 - 10, 0, 50, kButtonBarHeight);
    pickView->setGeometry(0, barTop + kButtonBarHeight, w, kPickerHeight);
}
