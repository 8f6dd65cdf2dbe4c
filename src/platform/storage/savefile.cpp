#include "platform/storage/savefile.h"

#include <QSaveFile>

namespace SaveFile {

bool commit(QSaveFile &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace SaveFile
