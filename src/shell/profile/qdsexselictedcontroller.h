#pragma once

#include "platform/ui/viewcontroller.h"

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// The sex picker laid over the profile: a dimmed area above, a bar with "取消", "性别" and
// "确定", and a wheel of "男" and "女" below. The owner sets BlackSex and DismissSex and adds
// the sheet's view over its own.
class QDSexSelictedController final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDSexSelictedController)
public:
    static constexpr int kButtonBarHeight = 30;
    static constexpr int kPickerHeight = 250;
    static constexpr int kRowHeight = 30;

    explicit QDSexSelictedController(QWidget *parent = nullptr);

    // The confirmed row: its title and index (0 "男", 1 "女").
    std::function<void(const QString &title, int index)> BlackSex;
    std::function<void()> DismissSex;

    QWidget *bgView = nullptr;
    QWidget *buttonView = nullptr;
    QListWidget *pickView = nullptr;
    QPushButton *cancleBtn = nullptr;
    QPushButton *entrueBtn = nullptr;
    QLabel *titlLable = nullptr;
    // The row shown on the wheel; an untouched wheel shows, and confirms, the first row.
    QString sextTitle;
    int selctedIndex = 0;

    static QStringList rowTitles();
    void pickRow(int row);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSheet();
};
