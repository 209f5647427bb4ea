#pragma once
// The application's graph against the devserver (signed in, catalogue loaded) with its attachment
// service, files to attach written in a temporary folder, and a record of the error toasts.
#include "app/composer/ComposerFixture.h"

#include "services/AttachmentService.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QUrl>

namespace parlane::test {

class AttachmentFixture : public ComposerFixture {
protected:
    void SetUp() override {
        ComposerFixture::SetUp();
        QObject::connect(&environment->toasts(), &ToastCenter::currentChanged, &context, [this] {
            if (const auto& toast = environment->toasts().current()) {
                toasts.append(toast->text);
            }
        });
        server.state().clearRequests();
    }

    AttachmentService& files() { return environment->files(); }

    // A file of the temporary folder holding `bytes`.
    QUrl localFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    // The requests the devserver received for `method` and `path`.
    int requestCount(const std::string& method, const std::string& path) {
        int count = 0;
        for (const auto& request : server.state().requests()) {
            count += request.method == method && request.path == path ? 1 : 0;
        }
        return count;
    }

    static QByteArray pngBytes(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QStringList toasts;
};

} // namespace parlane::test
