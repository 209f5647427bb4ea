#include "DevServer.h"

#include "areas/AccountArea.h"
#include "areas/AttachmentsArea.h"
#include "areas/AuthArea.h"
#include "areas/CatalogArea.h"
#include "areas/ChatArea.h"
#include "areas/CompareArea.h"
#include "areas/ConstellationArea.h"
#include "areas/ConversationsArea.h"
#include "areas/FilesArea.h"
#include "areas/LensArea.h"
#include "areas/LibraryArea.h"
#include "areas/MediaArea.h"
#include "areas/MemoriesArea.h"
#include "areas/OwnerArea.h"
#include "areas/PasskeyArea.h"
#include "areas/PromptsArea.h"
#include "areas/ProvidersArea.h"
#include "areas/ResearchArea.h"
#include "areas/SearchDraftsArea.h"
#include "areas/SettingsArea.h"
#include "areas/StreamsArea.h"
#include "areas/SyncArea.h"
#include "areas/UsageArea.h"

#include <httplib.h>

#include <algorithm>

namespace devserver {

DevServer::DevServer()
    : m_server(std::make_unique<httplib::Server>()) {
    m_routes = std::make_unique<Routes>(*m_server, m_state);
    // Idle keep-alive connections would otherwise hold stop() for the default five seconds.
    m_server->set_keep_alive_timeout(1);
    // An answer goes out as a head and a body: with Nagle's algorithm the body waits for the
    // client's delayed acknowledgement (about 40 ms on most requests of a kept-alive connection).
    // Streams are cut through Routes::cut, which Qt does not mistake for a complete answer.
    m_server->set_tcp_nodelay(true);
    // The default closes a connection after five requests; tests make hundreds in a row.
    setKeepAliveRequests(1000);
    add(std::make_unique<AuthArea>());
    add(std::make_unique<ConversationsArea>());
    add(std::make_unique<FilesArea>());
    auto passkeys = std::make_unique<PasskeyArea>();
    m_passkeys = passkeys.get();
    add(std::move(passkeys));
    add(std::make_unique<StreamsArea>());
    auto catalog = std::make_unique<CatalogArea>();
    m_catalog = catalog.get();
    add(std::move(catalog));
    add(std::make_unique<LibraryArea>());
    add(std::make_unique<AttachmentsArea>());
    add(std::make_unique<AccountArea>());
    auto settings = std::make_unique<SettingsArea>();
    m_settings = settings.get();
    add(std::move(settings));
    auto usage = std::make_unique<UsageArea>(*m_settings);
    m_usage = usage.get();
    add(std::move(usage));
    auto media = std::make_unique<MediaArea>();
    m_media = media.get();
    add(std::move(media));
    add(std::make_unique<SearchDraftsArea>());
    add(std::make_unique<SyncArea>());
    auto constellation = std::make_unique<ConstellationArea>();
    m_constellation = constellation.get();
    add(std::move(constellation));
    auto chat = std::make_unique<ChatArea>();
    m_chat = chat.get();
    add(std::move(chat));
    // Comparisons are runs of the chat run routes too (re-attach, cancel).
    auto compare = std::make_unique<CompareArea>();
    m_compare = compare.get();
    m_chat->addRunHost(m_compare);
    add(std::move(compare));
    // Lens runs too.
    auto lens = std::make_unique<LensArea>();
    m_lens = lens.get();
    m_chat->addRunHost(m_lens);
    add(std::move(lens));
    auto prompts = std::make_unique<PromptsArea>();
    m_prompts = prompts.get();
    add(std::move(prompts));
    auto memories = std::make_unique<MemoriesArea>();
    m_memories = memories.get();
    add(std::move(memories));
    auto owner = std::make_unique<OwnerArea>(*m_memories);
    m_owner = owner.get();
    add(std::move(owner));
    auto providers = std::make_unique<ProvidersArea>();
    m_providers = providers.get();
    add(std::move(providers));
    // Research runs too.
    auto research = std::make_unique<ResearchArea>();
    m_research = research.get();
    m_chat->addRunHost(m_research);
    add(std::move(research));
}

DevServer::~DevServer() {
    stop();
}

std::vector<std::string> DevServer::seedDemonstration() {
    return m_passkeys->seedAccount();
}

void DevServer::setKeepAliveRequests(size_t count) {
    m_server->set_keep_alive_max_count(std::max<size_t>(count, 1));
}

void DevServer::add(std::unique_ptr<DevArea> area) {
    area->install(*m_routes);
    m_areas.push_back(std::move(area));
}

bool DevServer::start(int port) {
    // Last in line: unknown routes are recorded and may carry scripted faults too.
    auto notFound = [](const httplib::Request&, httplib::Response& response) {
        Routes::error(response, 404, "Route inconnue.", "not_found");
    };
    m_routes->get(".*", notFound);
    m_routes->post(".*", notFound);
    m_routes->put(".*", notFound);
    m_routes->patch(".*", notFound);
    m_routes->remove(".*", notFound);
    const char* host = "127.0.0.1";
    if (port == 0) {
        m_port = m_server->bind_to_any_port(host);
    } else {
        m_port = m_server->bind_to_port(host, port) ? port : -1;
    }
    if (m_port <= 0) {
        return false;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void DevServer::stop() {
    m_state.beginStopping();
    m_server->stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string DevServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

} // namespace devserver
