/*
 * Holds files in memory as a map from id to record, with a separate list of ids that gives the
 * newest-first order. The constructor fills both from the data folder, and uploads and generated
 * pictures later enter through the same private store step. Public methods take the one mutex and
 * hand out copies or JSON, so no reference to a record leaves the class. Indexing is simulated: no
 * work runs in the background, and it is the listings themselves that move a pending file to its
 * final status.
 */
#include "DevFiles.h"

#include "ChangeFeed.h"
#include "DevData.h"
#include "DevPicture.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>

namespace devserver {

namespace {

bool devFilesIsPicture(const DevFile& file) {
    return file.mime.rfind("image/", 0) == 0;
}

// The passages an indexed file is cut into: one for each thousand bytes begun.
long long devFilesPassages(const DevFile& file) {
    // Rounds up, with a floor of one: 0 and 1000 bytes give 1, 1001 bytes give 2.
    return std::max<long long>(1, (static_cast<long long>(file.bytes.size()) + 999) / 1000);
}

// Folds single bytes, not characters, so a letter that UTF-8 writes in several bytes is not folded
// as a letter.
std::string devFilesLowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void devFilesOptionalText(JsonObject& object, const std::string& key,
                          const std::optional<std::string>& value) {
    if (value) {
        object.text(key, *value);
    }
}

void optionalNumber(JsonObject& object, const std::string& key, const std::optional<long long>& value) {
    if (value) {
        object.number(key, *value);
    }
}

std::optional<long long> devFilesNumberOf(const JsonNode& node, const std::string& key) {
    const JsonNode* member = node.member(key);
    if (member == nullptr || member->kind != JsonNode::Kind::Number) {
        return std::nullopt;
    }
    // Reads the leading integer of the number's text, so "2.7" gives 2.
    return std::strtoll(member->text.c_str(), nullptr, 10);
}

// One record of data/attachments.json, its bytes read from data/files/.
DevFile seeded(const JsonNode& node, std::chrono::system_clock::time_point now) {
    DevFile file;
    file.id = node.string("id").value_or("");
    file.filename = node.string("filename").value_or("fichier");
    file.mime = node.string("mime").value_or("application/octet-stream");
    file.bytes = DevData::load("files/" + node.string("file").value_or(""));
    if (file.bytes.empty()) {
        std::cerr << "devserver: the bytes of " << file.id << " are missing from data/files\n";
    }
    file.kind = node.string("kind");
    file.pageCount = devFilesNumberOf(node, "page_count");
    file.conversationId = node.string("conversation_id");
    file.projectId = node.string("project_id");
    file.messageId = node.string("message_id");
    file.indexStatus = node.string("index_status");
    file.indexError = node.string("index_error");
    file.chunkCount = devFilesNumberOf(node, "chunk_count");
    file.chars = devFilesNumberOf(node, "chars");
    // The date is counted back from the caller's now: an age of 90 gives a file created an hour
    // and a half earlier. Without an age the file is dated now.
    file.createdAt =
        ChangeFeed::timeText(now - std::chrono::minutes(devFilesNumberOf(node, "age_minutes").value_or(0)));
    return file;
}

} // namespace

// An unset optional field is omitted from the object rather than written as null, while id,
// filename, mime, size_bytes and created_at are written for every file.
std::string DevFile::recordJson(const std::optional<std::string>& conversationTitle) const {
    JsonObject object;
    object.text("id", id).text("filename", filename).text("mime", mime);
    object.number("size_bytes", static_cast<long long>(bytes.size()));
    devFilesOptionalText(object, "kind", kind);
    optionalNumber(object, "page_count", pageCount);
    devFilesOptionalText(object, "message_id", messageId);
    devFilesOptionalText(object, "index_status", indexStatus);
    devFilesOptionalText(object, "index_error", indexError);
    optionalNumber(object, "chunk_count", chunkCount);
    optionalNumber(object, "chars", chars);
    devFilesOptionalText(object, "conversation_id", conversationId);
    devFilesOptionalText(object, "project_id", projectId);
    devFilesOptionalText(object, "conversation_title", conversationTitle);
    object.text("created_at", createdAt);
    return object.str();
}

// The meta object is written even when none of its four fields is set.
std::string DevFile::galleryJson() const {
    JsonObject meta;
    devFilesOptionalText(meta, "prompt", prompt);
    devFilesOptionalText(meta, "model", model);
    devFilesOptionalText(meta, "size", size);
    devFilesOptionalText(meta, "quality", quality);
    return JsonObject()
        .text("id", id)
        .text("filename", filename)
        .raw("meta", meta.str())
        .text("created_at", createdAt)
        .str();
}

std::string DevFile::partJson() const {
    JsonObject part;
    const bool image = mime.rfind("image/", 0) == 0;
    part.text("type", image ? "image" : "file")
        .text("attachmentId", id)
        .text("mime", mime)
        .text("name", filename);
    // Only a part of type "file" carries a size, and pages when the count is known.
    if (!image) {
        part.number("size", static_cast<long long>(bytes.size()));
        optionalNumber(part, "pages", pageCount);
    }
    return part.str();
}

// Calls store without the lock, as no other thread can reach an object still being constructed.
// The lock could not be held across the whole body anyway: addGenerated takes it itself, and a
// std::mutex must not be locked twice by one thread.
DevFiles::DevFiles() {
    const std::optional<JsonNode> document = readJson(DevData::load("attachments.json"));
    const JsonNode* list = document ? document->member("attachments") : nullptr;
    if (list == nullptr) {
        std::cerr << "devserver: attachments.json is missing or has no \"attachments\"\n";
        // Leaves the gallery unseeded too, since it is loaded further down.
        return;
    }
    // Taken once, so that all seeded ages, those of the gallery included, count from the same
    // instant and keep their relative order.
    const auto now = std::chrono::system_clock::now();
    for (const JsonNode& node : list->elements) {
        store(seeded(node, now));
    }
    // The gallery, oldest first so that the newest ends first, as generations add them.
    const std::optional<JsonNode> gallery = readJson(DevData::load("images.json"));
    const JsonNode* images = gallery ? gallery->member("images") : nullptr;
    // With no images list the loop runs over an empty vector. Both branches yield a temporary,
    // which the range-for keeps alive until the loop ends.
    for (const JsonNode& node : images ? images->elements : std::vector<JsonNode>()) {
        DevFile image = picture(node.string("prompt").value_or(""), node.string("size").value_or("auto"),
                                node.string("quality").value_or("auto"), node.string("model").value_or(""));
        // Set before addGenerated, which would otherwise date the picture now.
        image.createdAt = ChangeFeed::timeText(
            now - std::chrono::minutes(devFilesNumberOf(node, "age_minutes").value_or(0)));
        addGenerated(std::move(image));
    }
}

DevFile DevFiles::picture(const std::string& prompt, const std::string& size, const std::string& quality,
                          const std::string& model) {
    DevFile image;
    image.mime = "image/png";
    const auto [width, height] = DevPicture::drawnSize(size);
    image.bytes = DevPicture::png(width, height, prompt);
    image.prompt = prompt;
    image.model = model;
    // Keeps the size as it was asked for, such as "auto"; the width and height actually drawn are
    // not recorded here.
    image.size = size;
    image.quality = quality;
    return image;
}

// The caller must hold m_lock, except during construction, and must have set id and createdAt. The
// id must be new, because the insertion into m_order does not look for an existing one. The
// returned reference points into m_files, so callers copy from it before they release the lock.
DevFile& DevFiles::store(DevFile file) {
    // Newest first by date (the seeded files among the others); a file dated like one already kept
    // goes before it.
    const auto place = std::find_if(m_order.begin(), m_order.end(), [&](const std::string& id) {
        // Compares dates as text, which relies on timeText and nowText writing one form that sorts
        // by time. With kept files dated 12:00, 10:00 and 09:00, a new one dated 10:00 stops at
        // the second and is inserted before it.
        return m_files.at(id).createdAt <= file.createdAt;
    });
    // Must come before the move below, which may leave file.id empty.
    m_order.insert(place, file.id);
    DevFile& kept = m_files[file.id];
    kept = std::move(file);
    return kept;
}

DevFile DevFiles::upload(DevFile file) {
    const std::lock_guard lock(m_lock);
    // The number only grows, even across remove and clear, so an id given to one upload is not
    // given to another.
    file.id = "att_up_" + std::to_string(++m_uploads);
    // Pictures hold no text to index, like the library's photo.
    file.indexStatus = devFilesIsPicture(file) ? "skipped" : "pending";
    file.createdAt = ChangeFeed::nowText();
    // The copy returned is made before the lock is released, so a concurrent change cannot tear
    // it.
    return store(std::move(file));
}

DevFile DevFiles::addGenerated(DevFile picture) {
    const std::lock_guard lock(m_lock);
    picture.id = "att_img_" + std::to_string(++m_images);
    picture.filename = "image-" + picture.id + ".png";
    picture.kind = "generated-image";
    // An empty date marks a picture generated just now; the constructor passes seeded ones with
    // their date already set.
    if (picture.createdAt.empty()) {
        picture.createdAt = ChangeFeed::nowText();
    }
    return store(std::move(picture));
}

std::optional<DevFile> DevFiles::find(const std::string& id) const {
    const std::lock_guard lock(m_lock);
    const auto found = m_files.find(id);
    return found == m_files.end() ? std::nullopt : std::optional(found->second);
}

long long DevFiles::projectFileCount(const std::string& projectId) const {
    const std::lock_guard lock(m_lock);
    // A file without a project has an unset projectId, which equals no string, so it is not
    // counted, even for an empty projectId.
    return std::count_if(m_files.begin(), m_files.end(),
                         [&](const auto& entry) { return entry.second.projectId == projectId; });
}

// Not const, because listing a pending file advances its count and may change its stored status.
std::vector<DevFile> DevFiles::list(const Query& query) {
    const std::lock_guard lock(m_lock);
    const std::optional<std::string> text =
        query.text ? std::optional(devFilesLowered(*query.text)) : std::nullopt;
    std::vector<DevFile> listed;
    for (const std::string& id : m_order) {
        DevFile& file = m_files[id];
        // A given project or conversation also excludes files that have none, as an unset optional
        // differs from a set one. An empty text filter matches every name.
        if ((query.project && file.projectId != query.project) ||
            (query.conversation && file.conversationId != query.conversation) ||
            (text && devFilesLowered(file.filename).find(*text) == std::string::npos)) {
            continue;
        }
        // Files the filters skipped do not reach this count, so only listings that show the file
        // advance it. The count goes 1, 2, 3 with the file still pending; the fourth makes it 4
        // and settles the status before the copy is taken, so that same listing already shows the
        // result.
        if (file.indexStatus == "pending" && ++m_pendingListings[id] > 3) {
            const bool picture = devFilesIsPicture(file);
            // An upload of a picture starts as "skipped", but reindex makes any file pending, so
            // pictures can arrive here too. They end without a passage count.
            file.indexStatus = picture ? "skipped" : "indexed";
            file.chunkCount = picture ? std::nullopt : std::optional(devFilesPassages(file));
            m_pendingListings.erase(id);
        }
        listed.push_back(file);
    }
    return listed;
}

std::vector<DevFile> DevFiles::generatedImages() const {
    const std::lock_guard lock(m_lock);
    std::vector<DevFile> images;
    for (const std::string& id : m_order) {
        // Uses at, which throws on an id missing from m_files, so m_order must hold only ids of
        // stored files.
        if (const DevFile& file = m_files.at(id); file.isGeneratedImage()) {
            images.push_back(file);
        }
    }
    return images;
}

bool DevFiles::remove(const std::string& id) {
    const std::lock_guard lock(m_lock);
    // The id has to leave m_order along with m_files: list looks records up with operator[], which
    // would create an empty record for a leftover id.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
    m_pendingListings.erase(id);
    return m_files.erase(id) > 0;
}

bool DevFiles::reindex(const std::string& id) {
    const std::lock_guard lock(m_lock);
    const auto found = m_files.find(id);
    if (found == m_files.end()) {
        return false;
    }
    // chunkCount keeps its earlier value while the file is pending; list replaces it when the
    // status settles.
    found->second.indexStatus = "pending";
    found->second.indexError.reset();
    // Restarts the count, so a file reindexed after two pending listings is again shown as pending
    // three times.
    m_pendingListings[id] = 0;
    return true;
}

void DevFiles::link(const std::vector<std::string>& ids, const std::string& conversationId,
                    const std::string& messageId) {
    const std::lock_guard lock(m_lock);
    for (const std::string& id : ids) {
        // Unknown ids are passed over silently. A file sent again moves to the latest conversation
        // and message, since it holds one link of each kind.
        if (const auto found = m_files.find(id); found != m_files.end()) {
            found->second.conversationId = conversationId;
            found->second.messageId = messageId;
        }
    }
}

// Gives exactly one part per id, in the order of ids, so a repeated id yields a repeated part.
std::vector<std::string> DevFiles::partsOf(const std::vector<std::string>& ids) const {
    const std::lock_guard lock(m_lock);
    std::vector<std::string> parts;
    for (const std::string& id : ids) {
        if (const auto found = m_files.find(id); found != m_files.end()) {
            parts.push_back(found->second.partJson());
        } else {
            // A stand-alone record that is never stored; having no bytes, it gives a part with
            // size 0 and no pages.
            DevFile unknown;
            unknown.id = id;
            unknown.filename = id;
            unknown.mime = "application/octet-stream";
            parts.push_back(unknown.partJson());
        }
    }
    return parts;
}

std::vector<DevFile> DevFiles::ofConversation(const std::string& conversationId) const {
    const std::lock_guard lock(m_lock);
    std::vector<DevFile> files;
    // Walks m_order rather than m_files, whose own order is that of the ids and not of the dates.
    for (const std::string& id : m_order) {
        if (const DevFile& file = m_files.at(id); file.conversationId == conversationId) {
            files.push_back(file);
        }
    }
    return files;
}

// Summed anew on each call over uploads, seeded files and generated images alike, so there is no
// running total to keep in step with store and remove.
long long DevFiles::usedBytes() const {
    const std::lock_guard lock(m_lock);
    long long used = 0;
    for (const auto& [id, file] : m_files) {
        used += static_cast<long long>(file.bytes.size());
    }
    return used;
}

long long DevFiles::count() const {
    const std::lock_guard lock(m_lock);
    return static_cast<long long>(m_files.size());
}

// All three containers are emptied together under one lock, so no reader sees an id without its
// record. m_uploads and m_images are left as they are, and numbering goes on from there.
void DevFiles::clear() {
    const std::lock_guard lock(m_lock);
    m_files.clear();
    m_order.clear();
    m_pendingListings.clear();
}

} // namespace devserver
