/*
 * Lets the learner pick a picture file through Qt's non-native file dialog, embedded in an
 * AlbumScreen. The dialog's accept passes through a check that calls AlbumScreen::tryAccept, which
 * reads and decodes the file via readPicture. A refused file shows its reason in the screen's
 * error label and keeps the dialog open; an accepted one emits picked. pick creates the screen,
 * presents it through presentSourceScreen and connects picked and cancelled to the answers it
 * returns.
 */
#include "platform/media/albumpicturesource.h"

#include "platform/image/imagedecoding.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Qt's file dialog with one more check before it accepts a file.
class PictureFileDialog final : public QFileDialog
{
public:
    PictureFileDialog(QWidget *parent, const QString &folder, std::function<bool(QString)> check)
        : QFileDialog(parent, QString(), folder)
        , m_check(std::move(check))
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        setNameFilter(QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.heic)"));
        setViewMode(QFileDialog::List);
    }

    // Only a file that fails the check keeps the dialog open without accepting; an empty selection
    // is passed to the base accept unchanged.
    void accept() override
    {
        const QStringList files = selectedFiles();
        const QString path = files.value(0);
        // A folder: the dialog goes into it.
        if (path.isEmpty() || QFileInfo(path).isDir() || m_check(path))
            QFileDialog::accept();
    }

private:
    std::function<bool(QString)> m_check;
};

} // namespace

AlbumPictureSource::AlbumPictureSource(QObject *parent)
    : PictureSource(parent)
    , m_folder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
{ }

std::optional<PickedPicture> AlbumPictureSource::readPicture(
    const QString &path, bool upright, QString *error)
{
    // `error` may be null, in which case only nullopt tells the caller of the failure.
    const auto fail = [error](const QString &why) -> std::optional<PickedPicture> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return fail(QStringLiteral("无法读取这个文件，请选择其他图片"));
    // The size is checked from the file's metadata before anything is read.
    if (info.size() > kMaxFileBytes)
        return fail(QStringLiteral("图片太大（超过 32 MB），请选择其他图片"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取这个文件，请选择其他图片"));
    // Reading at most kMaxFileBytes + 1 bytes bounds memory use whatever size the file has by
    // then; the bytes read are kept as fileData.
    const QByteArray data = file.read(kMaxFileBytes + 1);
    PickedPicture picture;
    // Decoding is tried only when the content type is recognised; otherwise the image stays null
    // and the "not a picture" reason is given.
    if (!ImageDecoding::contentTypeForImageData(data).isEmpty())
        picture.image = ImageDecoding::readFirstFrame(data, upright, &picture.exifOrientation);
    if (picture.image.isNull())
        return fail(QStringLiteral("这个文件不是图片，请选择其他图片"));
    // Pixels already turned upright are recorded with EXIF orientation 1, the normal orientation.
    if (upright)
        picture.exifOrientation = 1;
    picture.fileData = data;
    return picture;
}

void AlbumPictureSource::pick(
    ViewController *presenter, bool allowsEditing, QObject *context, Completion completion)
{
    if (!presenter)
        return;
    // allowsEditing becomes the screen's upright flag, so editing callers get upright pixels.
    auto *screen = new AlbumScreen(m_folder, allowsEditing);
    const SourceScreenAnswers answers
        = presentSourceScreen(presenter, screen, allowsEditing, context, std::move(completion));
    // The screen is the receiver, so both connections end with it.
    connect(screen, &AlbumScreen::picked, screen, answers.picked);
    connect(screen, &AlbumScreen::cancelled, screen, answers.cancelled);
}

AlbumScreen::AlbumScreen(const QString &folder, bool upright, QWidget *parent)
    : ViewController(parent)
    , m_error(new QLabel(this))
    , m_upright(upright)
{
    setTitle(QStringLiteral("相册"));
    m_dialog = new PictureFileDialog(
        this, folder, [this](const QString &path) { return tryAccept(path); });
    // Shown inside this screen, not as a window of its own.
    m_dialog->setWindowFlags(Qt::Widget);
    m_error->setTextFormat(Qt::PlainText); // may name a file
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #d0021b; padding: 6px;"));
    m_error->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_error);
    layout->addWidget(m_dialog, 1);
    // Only rejection is connected; picked comes solely from tryAccept, through the dialog's check.
    connect(m_dialog, &QFileDialog::rejected, this, &AlbumScreen::cancelled);
}

QString AlbumScreen::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

bool AlbumScreen::tryAccept(const QString &path)
{
    QString error;
    const std::optional<PickedPicture> picture
        = AlbumPictureSource::readPicture(path, m_upright, &error);
    if (!picture) {
        m_error->setText(error);
        m_error->show();
        return false;
    }
    m_error->hide();
    emit picked(*picture);
    return true;
}
