#pragma once
// DevFiles: the owner's stored files with their bytes: the library seeded from data/attachments.json
// (each record's bytes in data/files/, its date an age before the start), the uploads ("att_up_<n>",
// "pending" until their fourth listing, then indexed in a passage per thousand bytes; pictures are
// "skipped", never indexed) and the generated images ("att_img_<n>", kind
// "generated-image", with the description, model, size and quality they were made with). Sizes and the
// storage used are those of the bytes; the seeded gallery (data/images.json) is drawn by the same
// generation as a request's. A message sent with files links them to its conversation and
// message, and its parts name each file as it is stored. Newest first. Thread-safe; it calls no other
// store, so other stores may call it under their own locks.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct DevFile {
    std::string id;
    std::string filename;
    std::string mime;
    std::string bytes;
    std::optional<std::string> kind;
    std::optional<long long> pageCount;
    std::optional<std::string> conversationId;
    std::optional<std::string> projectId;
    std::optional<std::string> messageId;
    std::optional<std::string> indexStatus;
    std::optional<std::string> indexError;
    std::optional<long long> chunkCount;
    std::optional<long long> chars;
    std::string createdAt;
    // A generated image: how it was asked for.
    std::optional<std::string> prompt;
    std::optional<std::string> model;
    std::optional<std::string> size;
    std::optional<std::string> quality;

    bool isGeneratedImage() const { return kind == "generated-image"; }
    // The listing's record (snake_case keys), `conversationTitle` added when given.
    std::string recordJson(const std::optional<std::string>& conversationTitle = std::nullopt) const;
    // The gallery's record: id, filename, "meta" (prompt, model, size, quality), created_at.
    std::string galleryJson() const;
    // The message part that shows the file: "image" for an image type, else "file" with its size.
    std::string partJson() const;
};

class DevFiles {
public:
    // What a listing asks: each filter applies when given; `text` is a case-blind part of the name.
    struct Query {
        std::optional<std::string> project;
        std::optional<std::string> conversation;
        std::optional<std::string> text;
    };

    // Seeded from data/attachments.json, then the gallery of data/images.json made as a generation
    // makes it (picture()).
    DevFiles();

    // A picture the scripted image model draws for `prompt` at `size` (DevPicture), not stored yet.
    static DevFile picture(const std::string& prompt, const std::string& size, const std::string& quality,
                           const std::string& model);

    // Stores an upload under a new "att_up_<n>", pending (a picture skipped); its stored record.
    DevFile upload(DevFile file);
    // Stores a generated picture under a new "att_img_<n>" (dated now unless `createdAt` is set); its
    // stored record.
    DevFile addGenerated(DevFile picture);
    std::optional<DevFile> find(const std::string& id) const;
    // The files of a project, as a listing narrowed to it shows them.
    long long projectFileCount(const std::string& projectId) const;
    // The files a listing shows, newest first. A pending file is listed as such three times, then
    // reads "indexed" (a picture "skipped").
    std::vector<DevFile> list(const Query& query);
    // The generated images, newest first.
    std::vector<DevFile> generatedImages() const;
    bool remove(const std::string& id);
    // The file is pending again; false for an unknown id.
    bool reindex(const std::string& id);
    // The files of `ids` join the conversation and message they were sent with.
    void link(const std::vector<std::string>& ids, const std::string& conversationId,
              const std::string& messageId);
    // The parts of a message sent with `ids`: each stored file as partJson() gives it, an unknown id as
    // a file of unknown type named after it.
    std::vector<std::string> partsOf(const std::vector<std::string>& ids) const;
    // The files of a conversation, newest first.
    std::vector<DevFile> ofConversation(const std::string& conversationId) const;
    long long usedBytes() const;
    long long count() const;
    // Forgets every file (the owner deleted all their content).
    void clear();
    static constexpr long long quotaMb = 500;

private:
    DevFile& store(DevFile file);

    mutable std::mutex m_lock;
    std::map<std::string, DevFile> m_files;
    std::map<std::string, int> m_pendingListings;
    std::vector<std::string> m_order; // newest first
    int m_uploads = 0;
    int m_images = 0;
};

} // namespace devserver
