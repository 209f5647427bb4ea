#pragma once
// DataFiles: the demo answers of one area, loaded once from "<data dir>/<area>/manifest.tsv". Each
// line is "kind<TAB>key<TAB>file" (file relative to the area's folder; "#" starts a comment), so
// keys may hold spaces and "/" (the awkward ids tests send). Answers live in files, not in code.
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace devserver {

class DataFiles {
public:
    // Loads every file the manifest names; a missing file is reported on stderr and skipped.
    explicit DataFiles(const std::string& area);

    // The file's bytes for (kind, key), if the manifest names one.
    std::optional<std::string> find(const std::string& kind, const std::string& key) const;

private:
    std::map<std::pair<std::string, std::string>, std::string> m_files;
};

} // namespace devserver
