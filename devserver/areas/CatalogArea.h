#pragma once
// The model catalogue, a model's detail page, route suggestions and the providers with their keys:
//   GET    /api/models                 data/models.json (42 models: direct, OpenRouter, local)
//   PATCH  /api/models                 204 ({"dock"} or {"id", flags…}; 400 otherwise)
//   POST   /api/models/refresh         {"ok":true,…}
//   GET    /api/models/detail?id=…     data/details/<id as a file name>.json, else 404
//   POST   /api/models/route-suggest   data/route-suggest.json
//   GET    /api/providers              data/providers.json
//   PUT    /api/providers/<id>/key     204; 422 for a key beginning "bad" (no message) or for "xai"
//   DELETE /api/providers/<id>/key     {"removed","fallback"} ("openai" falls back to its env key)
//   POST   /api/providers/<id>/test    {"ok","message","info"}
#include "DevArea.h"

namespace devserver {

class CatalogArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver
