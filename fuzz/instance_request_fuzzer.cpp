// Any bytes as the request line another launch sends to the running instance: only an array of at
// most `maxArguments` strings is read, and what is read encodes back to a request that reads the
// same.
#include "FuzzSupport.h"

#include "shell/SingleInstance.h"

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<QStringList> arguments = SingleInstance::readRequest(fuzz::bytesOf(data, size));
    if (!arguments) {
        return 0;
    }
    require(arguments->size() <= SingleInstance::maxArguments);
    const QByteArray encoded = SingleInstance::encodeRequest(*arguments);
    require(encoded.endsWith('\n') && encoded.count('\n') == 1);
    require(SingleInstance::readRequest(QByteArrayView(encoded).first(encoded.size() - 1)) == arguments);
    return 0;
}
