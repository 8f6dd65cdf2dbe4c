#pragma once

class QSaveFile;

namespace SaveFile {

// Puts the written file in place of the old one; false (and the old one kept) when any byte
// could not be written. QSaveFile::commit() alone answers true when its buffer cannot be
// written out (a full disk) and puts a short file in place, so the buffer is written and
// checked first.
bool commit(QSaveFile &file);

} // namespace SaveFile
