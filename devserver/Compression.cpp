/*
 * Compresses a whole body in memory with the encoder that the encoding name selects. Names match
 * exactly, in lower case, and an unknown one throws. Both encoders follow the same pattern:
 * allocate the worst-case size, compress in a single call, then shrink the buffer to the bytes
 * written.
 */
#include "Compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <stdexcept>

namespace devserver {

namespace {

// zlib's stream format ("deflate" in HTTP) with windowBits 15, gzip's with 15 + 16.
std::string zlibStream(const std::string& body, int windowBits) {
    // Zeroed fields make zlib use its default allocators.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // The bound depends on the settings, so it is asked for after the init; with that much room
    // one Z_FINISH call can end the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is released before the status check, so a throw does not leak its state.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return out;
}

std::string brotli(const std::string& body) {
    // Passed in as the buffer's capacity, and overwritten with the compressed length.
    size_t size = BrotliEncoderMaxCompressedSize(body.size());
    std::string out(size, '\0');
    if (BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(),
                              reinterpret_cast<const uint8_t*>(body.data()), &size,
                              reinterpret_cast<uint8_t*>(out.data())) == BROTLI_FALSE) {
        throw std::runtime_error("brotli");
    }
    out.resize(size);
    return out;
}

} // namespace

std::string compressed(const std::string& body, const std::string& encoding) {
    if (encoding == "gzip") {
        return zlibStream(body, 15 + 16);
    }
    if (encoding == "deflate") {
        return zlibStream(body, 15);
    }
    if (encoding == "br") {
        return brotli(body);
    }
    throw std::invalid_argument("unknown encoding " + encoding);
}

} // namespace devserver
