#pragma once
// What the HEIF module (libheif and its codecs, loaded on first use through ModuleLibrary) offers:
// decoding the primary image of a HEIC/HEIF file, turned upright by the file's own transformations.
// Pure; callable from any thread.
#include <QByteArray>
#include <QImage>

namespace parlane::HeifModule {

inline constexpr char decodeEntry[] = "parlane_heif_decode";
// Fills `image` with the decoded picture; false when `data` does not decode.
using Decoder = bool (*)(const QByteArray& data, QImage& image);

// The primary image, or a null image when the data does not decode or the module cannot be loaded.
QImage decode(const QByteArray& data);

} // namespace parlane::HeifModule
