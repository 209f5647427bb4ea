// parlane-devserver [--port N]: runs the development server alone until interrupted.
#include "DevServer.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int) {
    interrupted = 1;
}

} // namespace

int main(int argc, char** argv) {
    int port = 8787;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            try {
                port = std::stoi(argv[++i]);
            } catch (...) {
                std::cerr << "parlane-devserver: invalid port\n";
                return 2;
            }
        } else {
            std::cerr << "usage: parlane-devserver [--port N]\n";
            return 2;
        }
    }
    devserver::DevServer server;
    if (!server.start(port)) {
        std::cerr << "parlane-devserver: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "Parlane devserver on " << server.baseUrl() << "\n"
              << "Setup code: " << server.state().setupCode() << "\n"
              << std::flush;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!interrupted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
