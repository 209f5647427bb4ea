#pragma once
// DevServer: the local server speaking Parlane's API, on 127.0.0.1 only, for tests and trials.
//
//     devserver::DevServer server;          // every standard area installed
//     server.start();                       // a free port; answers on its own threads
//     server.state().script("/api/conversations", devserver::Fault::locked());
//     … client calls server.baseUrl() …
//     server.state().requests();            // what it received
//
// New areas are DevArea subclasses added with add() before start().
#include "DevArea.h"
#include "DevState.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

class CatalogArea;
class ChatArea;
class CompareArea;
class ConstellationArea;
class UsageArea;
class MediaArea;
class LensArea;
class PromptsArea;
class OwnerArea;
class ProvidersArea;
class PasskeyArea;
class ResearchArea;
class MemoriesArea;
class SettingsArea;

class DevServer {
public:
    // Installs the standard areas (auth shortcut, conversations, files, streams).
    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    void add(std::unique_ptr<DevArea> area);
    // How many requests one kept-alive connection carries before the server closes it: 1,000 unless
    // set (at least 1). Before start().
    void setKeepAliveRequests(size_t count);
    // What `parlane-devserver` adds to the demo data for a person trying the application: the
    // demonstration account (passkeys, device sessions, sign-in journal, recovery codes). Before
    // start(). Its recovery codes, for a way back in once the setup code is spent.
    std::vector<std::string> seedDemonstration();
    // Binds 127.0.0.1:`port` (0: any free port) and serves on a thread of its own.
    bool start(int port = 0);
    // Stops serving; stalled and hanging answers end too. Called by the destructor.
    void stop();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>".
    std::string baseUrl() const;
    DevState& state() { return m_state; }
    // The scripted model: its script, pace and stream faults.
    ChatArea& chat() { return *m_chat; }
    // The Arena's comparison runs and stored comparisons: script, stream faults, answers' forms.
    CompareArea& compare() { return *m_compare; }
    // The constellation's fixtures and what its requests asked for.
    ConstellationArea& constellation() { return *m_constellation; }
    // The catalogue's fixtures.
    CatalogArea& catalog() { return *m_catalog; }
    // The usage report's fixtures and the saved spending limits.
    UsageArea& usage() { return *m_usage; }
    // The owner's server settings as written, with per-key refusals and slow writes.
    SettingsArea& settings() { return *m_settings; }
    // Speech (what read-aloud asked for, how it answers) and images.
    MediaArea& media() { return *m_media; }
    // The lens runs' script, pace and stop answer, the kinds offered.
    LensArea& lens() { return *m_lens; }
    // The saved prompts and presets.
    PromptsArea& prompts() { return *m_prompts; }
    // The owner's data: the export's name, re-authentication refusals, the deletions carried out.
    OwnerArea& owner() { return *m_owner; }
    // The providers and their keys, as the key routes left them.
    ProvidersArea& providers() { return *m_providers; }
    // The passkeys, device sessions, recovery codes and security journal.
    PasskeyArea& passkeys() { return *m_passkeys; }
    // The research runs' script, stream faults, delays and export names.
    ResearchArea& research() { return *m_research; }
    // The owner's memories, as the memory routes left them.
    MemoriesArea& memories() { return *m_memories; }

private:
    DevState m_state;
    std::unique_ptr<httplib::Server> m_server;
    std::unique_ptr<Routes> m_routes;
    std::vector<std::unique_ptr<DevArea>> m_areas;
    std::thread m_thread;
    int m_port = 0;
    ChatArea* m_chat = nullptr;
    CompareArea* m_compare = nullptr;
    CatalogArea* m_catalog = nullptr;
    ConstellationArea* m_constellation = nullptr;
    UsageArea* m_usage = nullptr;
    MediaArea* m_media = nullptr;
    LensArea* m_lens = nullptr;
    PromptsArea* m_prompts = nullptr;
    OwnerArea* m_owner = nullptr;
    ProvidersArea* m_providers = nullptr;
    PasskeyArea* m_passkeys = nullptr;
    ResearchArea* m_research = nullptr;
    MemoriesArea* m_memories = nullptr;
    SettingsArea* m_settings = nullptr;
};

} // namespace devserver
