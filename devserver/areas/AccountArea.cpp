/*
 * Answers the health endpoint with a fixture and leaves out the signed-in wrapper.
 */
#include "areas/AccountArea.h"

#include "DevData.h"

namespace devserver {

void AccountArea::install(Routes& routes) {
    routes.get("/api/health", [](const httplib::Request&, httplib::Response& response) {
        DevData::serve(response, "health.json");
    });
}

} // namespace devserver
