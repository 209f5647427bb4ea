/*
 * Looks the decoder up on each call and turns both an unavailable module and a failed decode into
 * a null image.
 */
#include "modules/HeifModule.h"

#include "modules/ModuleLibrary.h"

namespace parlane::HeifModule {

QImage decode(const QByteArray& data) {
    const auto decoder = ModuleLibrary::entry<Decoder>(QStringLiteral("heif"), decodeEntry);
    QImage image;
    if (decoder == nullptr || !decoder(data, image)) {
        return {};
    }
    return image;
}

} // namespace parlane::HeifModule
