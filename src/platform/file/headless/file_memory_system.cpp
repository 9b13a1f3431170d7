/*
 * Keeps the headless backend's files in memory as a map from normalised absolute path to node,
 * behind one process-wide mutex. MemoryStore serves the FileStore calls from that map, and
 * MemoryFile handles share each file's byte vector with its node through a shared_ptr. Removing,
 * renaming or replacing a node therefore leaves already-open handles working on the bytes they
 * hold. Every MemoryFile operation takes the same lock as the tree, because several handles may
 * share one vector. The headless functions at the end let the caller build the tree, set the
 * current directory and read files back; the tree starts with "/", "/game" and "/tmp", and the
 * current directory starts at "/game".
 */
#include "platform/file/headless/file_memory_system.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/file/file_path_mapping.h"

namespace platform {
namespace {

struct Node {
    // Directory nodes have null `bytes`.
    bool directory = false;
    // Shared with the open files, so a file removed while open stays
    // readable through them, as an unlinked file does on Linux.
    std::shared_ptr<std::vector<std::uint8_t>> bytes;
};

struct MemoryTree {
    std::mutex lock;
    // Keys are normalised absolute paths. Every key sharing a prefix sorts contiguously, which
    // lets List stop at the first key outside the directory.
    std::map<std::string, Node> nodes;
    std::string current = "/game";

    MemoryTree() { ResetLocked(); }

    // The caller holds `lock`. Open handles keep their vectors after the clear, but the tree no
    // longer sees them.
    void ResetLocked() {
        nodes.clear();
        nodes["/"] = Node{true, nullptr};
        MakeDirectoryLocked("/game");
        MakeDirectoryLocked("/tmp");
        current = "/game";
    }

    // Recursion makes ancestors first: "/a/b" ensures "/", then "/a", then "/a/b". A file node at
    // one of these paths becomes a directory and loses its bytes.
    void MakeDirectoryLocked(const std::string& path) {
        if (path == "/") return;
        size_t slash = path.rfind('/');
        MakeDirectoryLocked(slash == 0 ? std::string("/") : path.substr(0, slash));
        Node& node = nodes[path];
        node.directory = true;
        node.bytes.reset();
    }

    // "/a" gives "/" and "/a/b" gives "/a"; "/" gives itself because its only slash is at 0.
    static std::string ParentOf(const std::string& path) {
        size_t slash = path.rfind('/');
        return slash == 0 ? std::string("/") : path.substr(0, slash);
    }

    // Relative paths are joined to `current` before normalising.
    std::string Absolute(const std::string& path) {
        return NormalizeLinuxPath(!path.empty() && path[0] == '/' ? path : current + "/" + path);
    }
};

MemoryTree& Tree() {
    static MemoryTree tree;
    return tree;
}

class MemoryFile final : public StoredFile {
public:
    explicit MemoryFile(std::shared_ptr<std::vector<std::uint8_t>> bytes, bool append)
        : bytes_(std::move(bytes)), append_(append) {}

    bool Read(void* buffer, std::size_t size, std::size_t* got) override {
        std::lock_guard guard(Tree().lock);
        std::size_t n = 0;
        // At or past the end, n stays 0 and the result is true: this is how the end of file is
        // reported.
        if (position_ < bytes_->size()) n = std::min<std::uint64_t>(size, bytes_->size() - position_);
        if (n) std::copy_n(bytes_->data() + position_, n, static_cast<std::uint8_t*>(buffer));
        position_ += n;
        *got = n;
        return true;
    }

    bool Write(const void* buffer, std::size_t size, std::size_t* put) override {
        std::lock_guard guard(Tree().lock);
        // Append mode puts each write at the current end, whatever the position was.
        if (append_) position_ = bytes_->size();
        // A gap left by seeking past the end is zero-filled. Example: size 4, position 10, a
        // 2-byte write resizes to 12 with bytes 4 to 9 zero.
        if (bytes_->size() < position_ + size) bytes_->resize(position_ + size);
        if (size) std::copy_n(static_cast<const std::uint8_t*>(buffer), size, bytes_->data() + position_);
        position_ += size;
        *put = size;
        return true;
    }

    bool Seek(std::int64_t offset, int whence, std::uint64_t* position) override {
        std::lock_guard guard(Tree().lock);
        // Any whence other than SEEK_SET or SEEK_CUR is taken as SEEK_END.
        std::int64_t base = whence == SEEK_SET ? 0
                            : whence == SEEK_CUR ? static_cast<std::int64_t>(position_)
                                                 : static_cast<std::int64_t>(bytes_->size());
        // A negative target is refused and the position kept: at 5, SEEK_CUR with -6 fails.
        if (offset < 0 && base + offset < 0) return false;
        position_ = static_cast<std::uint64_t>(base + offset);
        *position = position_;
        return true;
    }

    bool Size(std::uint64_t* size) override {
        std::lock_guard guard(Tree().lock);
        *size = bytes_->size();
        return true;
    }

    // Nothing to release; the handle's reference to the bytes goes when it is destroyed.
    bool Close() override { return true; }

private:
    std::shared_ptr<std::vector<std::uint8_t>> bytes_;
    std::uint64_t position_ = 0;
    bool append_;
};

class MemoryStore final : public FileStore {
public:
    // The read and write flags are not consulted; every handle can read and write.
    std::unique_ptr<StoredFile> Open(const std::string& path, bool, bool, OpenDisposition disposition) override {
        MemoryTree& tree = Tree();
        std::lock_guard guard(tree.lock);
        auto it = tree.nodes.find(path);
        bool exists = it != tree.nodes.end();
        if (exists && it->second.directory) return nullptr;
        bool mayCreate = disposition == OpenDisposition::CreateNew || disposition == OpenDisposition::CreateAlways ||
                         disposition == OpenDisposition::OpenAlways;
        // OpenExisting and TruncateExisting need the file; CreateNew, checked next, needs it
        // absent.
        if (!exists && !mayCreate) return nullptr;
        if (exists && disposition == OpenDisposition::CreateNew) return nullptr;
        if (!exists) {
            auto parent = tree.nodes.find(MemoryTree::ParentOf(path));
            // The parent must already exist as a directory; unlike PutFile, no directories are
            // made here.
            if (parent == tree.nodes.end() || !parent->second.directory) return nullptr;
            it = tree.nodes.emplace(path, Node{false, std::make_shared<std::vector<std::uint8_t>>()}).first;
        } else if (disposition == OpenDisposition::CreateAlways || disposition == OpenDisposition::TruncateExisting) {
            // The shared vector is cleared in place, so other open handles see the file emptied
            // too.
            it->second.bytes->clear();
        }
        return std::make_unique<MemoryFile>(it->second.bytes, false);
    }

    bool Remove(const std::string& path) override {
        MemoryTree& tree = Tree();
        std::lock_guard guard(tree.lock);
        auto it = tree.nodes.find(path);
        if (it == tree.nodes.end() || it->second.directory) return false;
        // Only the tree's reference goes; open handles keep reading and writing the bytes.
        tree.nodes.erase(it);
        return true;
    }

    bool Rename(const std::string& from, const std::string& to, bool replace) override {
        MemoryTree& tree = Tree();
        std::lock_guard guard(tree.lock);
        auto source = tree.nodes.find(from);
        if (source == tree.nodes.end() || source->second.directory) return false;
        auto parent = tree.nodes.find(MemoryTree::ParentOf(to));
        if (parent == tree.nodes.end() || !parent->second.directory) return false;
        auto target = tree.nodes.find(to);
        if (target != tree.nodes.end() && (target->second.directory || !replace)) return false;
        // Reached with from == to only when `replace` is set, since the target then exists;
        // without it the check above fails.
        if (from == to) return true;
        // The copy shares the same vector, so handles opened before the rename follow the file.
        Node moved = source->second;
        tree.nodes.erase(source);
        tree.nodes[to] = moved;
        return true;
    }

    EntryKind Kind(const std::string& path) override {
        MemoryTree& tree = Tree();
        std::lock_guard guard(tree.lock);
        auto it = tree.nodes.find(path);
        if (it == tree.nodes.end()) return EntryKind::None;
        return it->second.directory ? EntryKind::Directory : EntryKind::File;
    }

    std::vector<std::string> List(const std::string& directory) override {
        MemoryTree& tree = Tree();
        std::lock_guard guard(tree.lock);
        std::vector<std::string> names;
        // The root needs no extra slash, or the prefix would be "//".
        std::string prefix = directory == "/" ? "/" : directory + "/";
        for (auto it = tree.nodes.lower_bound(prefix); it != tree.nodes.end(); ++it) {
            const std::string& key = it->first;
            if (key.compare(0, prefix.size(), prefix) != 0) break;
            // Only direct children: for "/game", "/game/a" yields "a" but "/game/a/b" yields
            // nothing.
            if (key.size() > prefix.size() && key.find('/', prefix.size()) == std::string::npos)
                names.push_back(key.substr(prefix.size()));
        }
        return names;
    }

    std::optional<std::string> CurrentDirectory() override {
        std::lock_guard guard(Tree().lock);
        return Tree().current;
    }

    bool SetCurrentDirectory(const std::string& path) override {
        std::lock_guard guard(Tree().lock);
        auto it = Tree().nodes.find(path);
        // Unlike headless::SetCurrentDirectory, this one never creates the directory.
        if (it == Tree().nodes.end() || !it->second.directory) return false;
        Tree().current = path;
        return true;
    }

    std::string TemporaryDirectory() override { return "/tmp"; }
};

}  // namespace

FileStore& MemoryFileStore() {
    static MemoryStore store;
    return store;
}

}  // namespace platform

namespace platform::headless {

void ResetFileSystem() {
    std::lock_guard guard(Tree().lock);
    // Every node is dropped, open files included; their handles keep only their own bytes.
    Tree().ResetLocked();
}

void SetCurrentDirectory(const std::string& path) {
    MemoryTree& tree = Tree();
    std::lock_guard guard(tree.lock);
    std::string absolute = tree.Absolute(path);
    // Missing directories along the way are created.
    tree.MakeDirectoryLocked(absolute);
    tree.current = absolute;
}

std::string CurrentDirectory() {
    std::lock_guard guard(Tree().lock);
    return Tree().current;
}

void MakeDirectory(const std::string& path) {
    MemoryTree& tree = Tree();
    std::lock_guard guard(tree.lock);
    tree.MakeDirectoryLocked(tree.Absolute(path));
}

void PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    MemoryTree& tree = Tree();
    std::lock_guard guard(tree.lock);
    std::string absolute = tree.Absolute(path);
    tree.MakeDirectoryLocked(MemoryTree::ParentOf(absolute));
    // A fresh vector replaces any old one, so handles open on the old contents do not see the new
    // bytes.
    tree.nodes[absolute] = Node{false, std::make_shared<std::vector<std::uint8_t>>(bytes)};
}

void PutFile(const std::string& path, const std::string& bytes) {
    PutFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<std::vector<std::uint8_t>> GetFile(const std::string& path) {
    MemoryTree& tree = Tree();
    std::lock_guard guard(tree.lock);
    auto it = tree.nodes.find(tree.Absolute(path));
    if (it == tree.nodes.end() || it->second.directory) return std::nullopt;
    // Returns a copy of the contents, taken under the lock.
    return *it->second.bytes;
}

bool FileExists(const std::string& path) {
    MemoryTree& tree = Tree();
    std::lock_guard guard(tree.lock);
    auto it = tree.nodes.find(tree.Absolute(path));
    return it != tree.nodes.end() && !it->second.directory;
}

std::vector<std::string> ListDirectory(const std::string& path) {
    std::string absolute;
    {
        // The lock is held only for Absolute and released before List, which takes the same
        // non-recursive mutex itself.
        std::lock_guard guard(Tree().lock);
        absolute = Tree().Absolute(path);
    }
    return MemoryFileStore().List(absolute);  // map order is sorted
}

}  // namespace platform::headless
