#pragma once
// HEIC/HEIF photos (what phones take) decoded with libheif, turned upright by the file's own
// transformations; Qt reads no HEIC on Linux.
#include <QByteArray>
#include <QImage>

namespace parlane {

// The primary image, or a null image when the data does not decode.
QImage decodeHeif(const QByteArray& data);

} // namespace parlane
