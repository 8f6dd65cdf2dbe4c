#pragma once

#include "platform/media/picturesource.h"
#include "platform/ui/viewcontroller.h"

class QFileDialog;
class QLabel;

// Pictures from the learner's files: a screen with Qt's own (non-native) file dialog, filtered
// to pictures. A chosen file must be a readable regular file within kMaxFileBytes whose
// content is a picture; otherwise the screen says why and stays open for another choice.
class AlbumPictureSource final : public PictureSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumPictureSource)
public:
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;

    explicit AlbumPictureSource(QObject *parent = nullptr);

    // The folder the dialog opens in (the pictures folder unless set).
    void setStartFolder(const QString &folder) { m_folder = folder; }

    bool isAvailable() const override { return true; }
    QString unavailableReason() const override { return {}; }
    void pick(ViewController *presenter, bool allowsEditing, QObject *context,
        Completion completion) override;

    // The picture in the file (upright, or as stored with its EXIF orientation), or nullopt
    // with the reason in `error`.
    static std::optional<PickedPicture> readPicture(
        const QString &path, bool upright, QString *error);

private:
    QString m_folder;
};

// The album's screen: the file dialog filling it and a line for the reason a file was refused.
class AlbumScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlbumScreen)
public:
    AlbumScreen(const QString &folder, bool upright, QWidget *parent = nullptr);

    QFileDialog *fileDialog() const { return m_dialog; }
    QString errorText() const;

signals:
    void picked(const PickedPicture &picture);
    void cancelled();

private:
    bool tryAccept(const QString &path);

    QFileDialog *m_dialog;
    QLabel *m_error;
    bool m_upright;
};
