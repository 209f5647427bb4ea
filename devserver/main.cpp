// parlane-devserver [--port N] [--catalogue demo|generated|empty]: runs the development server alone
// until interrupted; the generated catalogue holds 2,000 models.
#include "DevServer.h"
#include "areas/CatalogArea.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// Shared by the signal handler, which sets it, and the loop in main, which polls it; volatile
// sig_atomic_t is a type a handler may portably write.
volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) {
    interrupted = 1;
}

} // namespace

int main(int argc, char** argv) {
    int port = 8787;
    devserver::CatalogArea::Catalogue catalogue;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without a value, fails the i + 1 < argc test and ends in the usage
        // message with exit code 2.
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            try {
                // stoi throws for text without a leading number or beyond int's range; ++i
                // consumes the value so the loop doesn't read it as an option.
                port = std::stoi(argv[++i]);
            } catch (...) {
                std::cerr << "parlane-devserver: invalid port\n";
                return 2;
            }
        } else if (std::strcmp(argv[i], "--catalogue") == 0 && i + 1 < argc) {
            catalogue.fixture = argv[++i];
        } else {
            std::cerr << "usage: parlane-devserver [--port N] [--catalogue demo|generated|empty]\n";
            return 2;
        }
    }
    devserver::DevServer server;
    // Catalogue and demonstration data are set before start, so the first request already finds
    // them.
    server.catalog().serve(catalogue);
    const std::vector<std::string> recoveryCodes = server.seedDemonstration();
    if (!server.start(port)) {
        std::cerr << "parlane-devserver: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "Parlane devserver on " << server.baseUrl() << "\n"
              << "Setup code: " << server.state().setupCode() << "\n";
    // Each opens the first-connection window once more, after the setup code is spent.
    std::cout << "Recovery codes:";
    for (const std::string& code : recoveryCodes) {
        std::cout << " " << code;
    }
    // Nothing is printed after this, so without the flush a piped reader might not see the codes
    // while the server runs.
    std::cout << "\n" << std::flush;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // The handler only sets the flag; returning from main then destroys the server normally.
    while (!interrupted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
