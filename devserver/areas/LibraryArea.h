#pragma once
// The owner's projects, answered from devserver/data/ (prompts and presets are PromptsArea's, memories
// MemoriesArea's).
//   GET /api/projects · POST /api/projects (201; 400 without "name" or with a null member)
//   PATCH /api/projects/<id> (the stored project, no counts; `DevProjects::setPatchDelay` slows it)
//   DELETE /api/projects/<id> (204) · GET /api/projects/<id>/export?format=… (Markdown or JSON, named
//   as `DevProjects::setExportName` says); the projects live in `DevState::projects()`
#include "DevArea.h"

namespace devserver {

class LibraryArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
