#pragma once
// Downloads and uploads:
//   GET  /api/dev/download?name=<file name>[&form=plain|extended|none][&type=<media type>]
//        → the bytes "# Rapport\n" with a Content-Disposition naming the file
//   POST /api/dev/upload (multipart/form-data) → {"parts":[{"name","filename","contentType","size"}…]}
#include "DevArea.h"

namespace devserver {

class FilesArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
