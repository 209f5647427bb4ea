// Requests one after the other on one kept-alive connection to the devserver, as every end-to-end
// test makes them: each answer must leave at once, not wait for the client's delayed acknowledgement
// of its head (Nagle's algorithm is off on the server's side). Goal: at least 5,000 a second. A bare
// client on a blocking socket, so only the server's side is measured; the server keeps the connection
// for as many requests as the run makes (by default it closes one after 1,000). The rate is counted in
// wall time: the client's own CPU time leaves out the waits for the server's thread, which are what a
// test waits for.
#include "DevServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <string>

namespace {

// Reads one whole answer (head, then the announced body) from `fd`; false when the connection ends.
bool readAnswer(int fd, std::string& pending) {
    while (true) {
        const size_t headEnd = pending.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const size_t lengthAt = pending.find("Content-Length: ");
            const size_t length = lengthAt < headEnd ? std::stoul(pending.substr(lengthAt + 16)) : 0;
            if (pending.size() >= headEnd + 4 + length) {
                pending.erase(0, headEnd + 4 + length);
                return true;
            }
        }
        char buffer[4096];
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count <= 0) {
            return false;
        }
        pending.append(buffer, size_t(count));
    }
}

void BM_KeptAliveRequests(benchmark::State& state) {
    devserver::DevServer server;
    server.setKeepAliveRequests(std::numeric_limits<size_t>::max());
    if (!server.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    const int port = std::stoi(server.baseUrl().substr(server.baseUrl().rfind(':') + 1));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    const std::string request =
        "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
    std::string pending;
    for (auto _ : state) {
        if (write(fd, request.data(), request.size()) != ssize_t(request.size()) ||
            !readAnswer(fd, pending)) {
            state.SkipWithError("the connection ended");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    close(fd);
    server.stop();
}
BENCHMARK(BM_KeptAliveRequests)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
