// The HEIF module: HEIC/HEIF photos (what phones take) decoded with libheif; Qt reads none on Linux.
#include "modules/HeifModule.h"

#include <libheif/heif.h>

#include <memory>
#include <type_traits>

namespace {

// These deleters let unique_ptr release libheif's C objects on every return path of the decoder,
// in reverse order of creation: image, handle, context.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

} // namespace

extern "C" bool parlane_heif_decode(const QByteArray& data, QImage& decoded) {
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    // The context reads `data` in place, so the bytes must stay alive and unchanged until it is
    // freed; here the context ends with the call.
    if (!context || heif_context_read_from_memory_without_copy(context.get(), data.constData(),
                                                               size_t(data.size()), nullptr)
                            .code != heif_error_Ok) {
        return false;
    }
    // libheif returns its objects through raw out-parameters; each is wrapped only once its call
    // has succeeded.
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) {
        return false;
    }
    std::unique_ptr<heif_image_handle, HandleFree> handle(rawHandle);
    heif_image* rawImage = nullptr;
    // Interleaved RGBA gives one plane of 4 bytes a pixel, the layout Format_RGBA8888 reads. Null
    // options keep the library's defaults, which apply the file's rotations and mirrorings.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok) {
        return false;
    }
    std::unique_ptr<heif_image, ImageFree> image(rawImage);
    // Bytes from one row to the next. It can exceed width * 4 because of padding, so it is passed
    // to QImage rather than computed.
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (plane == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    // The plane belongs to the heif image: copy before it goes.
    decoded = QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
    return true;
}

// The entry's type is the one the application calls through.
static_assert(std::is_same_v<decltype(&parlane_heif_decode), parlane::HeifModule::Decoder>);
