/*
 * Reads an area's manifest and holds the bytes of the listed files in memory, keyed by kind and
 * key. All disk access happens in the constructor, so lookups only search the map and return a
 * copy. A manifest that cannot be opened leaves the map empty.
 */
#include "DataFiles.h"

#include <fstream>
#include <iostream>
#include <sstream>

#ifndef PARLANE_DEVSERVER_DATA_DIR
#error "PARLANE_DEVSERVER_DATA_DIR must name the devserver's data folder"
#endif

namespace devserver {

namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file gives an empty string, which stays distinct from the nullopt of one that
    // cannot be opened.
    return bytes.str();
}

} // namespace

DataFiles::DataFiles(const std::string& area) {
    const std::string folder = std::string(PARLANE_DEVSERVER_DATA_DIR) + "/" + area + "/";
    std::ifstream manifest(folder + "manifest.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        const size_t first = line.find('\t');
        // Without a first tab this stays npos too, so the single check below rejects lines with
        // fewer than two tabs.
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (line.empty() || line[0] == '#' || second == std::string::npos) {
            continue;
        }
        const std::string file = line.substr(second + 1);
        if (std::optional<std::string> bytes = readFile(folder + file)) {
            // The key is what lies between the two tabs, spaces included; a repeated kind and key
            // replaces the earlier bytes.
            m_files[{line.substr(0, first), line.substr(first + 1, second - first - 1)}] = std::move(*bytes);
        } else {
            std::cerr << "devserver: missing data file " << folder << file << '\n';
        }
    }
}

std::optional<std::string> DataFiles::find(const std::string& kind, const std::string& key) const {
    const auto found = m_files.find({kind, key});
    return found == m_files.end() ? std::nullopt : std::optional<std::string>(found->second);
}

} // namespace devserver
