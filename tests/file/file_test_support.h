/*
 * Shared setup for the file tests. A gtest fixture runs each test on the headless backend with an
 * empty in-memory file system, no armed faults and the base directory C:\game\. Two byte helpers
 * and ArchiveBuilder sit beside it. ArchiveBuilder only collects entries while Add, AddPacked and
 * AddRaw are called. Build then writes every entry in the order it was added, choosing the layout
 * from the magic string.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file/file_path.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"

// Headless files, no faults armed, base directory C:\game\.
class HeadlessFileTest : public ::testing::Test {
protected:
    // Faults are cleared here as well as in TearDown, so a fault armed but never hit cannot fire
    // in the next test.
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetFileSystem();
        platform::ClearFaults();
        tobikumoGameSDK3rd::SetBaseDirectory("C:\\game\\");
    }
    // SetUp never resets the search path list, so it is emptied here; otherwise a test that sets
    // it would change how later tests resolve names.
    void TearDown() override {
        platform::ClearFaults();
        tobikumoGameSDK3rd::SetFileSearchPaths({});
    }
};

// Copies each character as one byte and adds no terminator, so Bytes("abc") has exactly three
// elements.
inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Writes the low byte first: 0x01020304 appends 04 03 02 01.
inline void PutLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Builds archive files: entries first, then Build lays out the header, the
// entry table and the data in that order.
class ArchiveBuilder {
public:
    // The offsets Build computes take the header as 12 bytes, that is an 8-character magic
    // followed by the 4-byte entry count.
    explicit ArchiveBuilder(std::string magic) : magic_(std::move(magic)) {}

    // Stored plain; for the kinds with two sizes both equal the data's size.
    ArchiveBuilder& Add(const std::string& name, const std::vector<std::uint8_t>& data) {
        entries_.push_back({name, data, static_cast<std::uint32_t>(data.size()), false});
        return *this;
    }
    // An LZSS stream that unpacks to `unpackedSize` bytes.
    ArchiveBuilder& AddPacked(const std::string& name, const std::vector<std::uint8_t>& stream,
                              std::uint32_t unpackedSize) {
        // The tobipack layout has no stored-size field, so for that magic only `unpackedSize`
        // reaches the table.
        entries_.push_back({name, stream, unpackedSize, false});
        return *this;
    }
    // Field values as they stand, with no data behind them.
    ArchiveBuilder& AddRaw(const std::string& name, std::uint32_t offset, std::uint32_t unpacked,
                           std::uint32_t stored) {
        // A raw entry adds no data bytes and does not advance the running offset, so entries added
        // after it keep the offsets they would have without it.
        entries_.push_back({name, {}, unpacked, true, offset, stored});
        return *this;
    }

    // For tobipack, a table record is a 32-byte name, offset and unpacked size (40 bytes).
    // tobipkEx adds a stored size (44 bytes), and tobipkDx uses a 256-byte name with all three
    // fields (268 bytes).
    std::vector<std::uint8_t> Build() const {
        const size_t nameSize = magic_ == "tobipkDx" ? 256 : 32;
        const size_t record = magic_ == "tobipack" ? 40 : magic_ == "tobipkEx" ? 44 : 268;
        std::vector<std::uint8_t> out(magic_.begin(), magic_.end());
        PutLittleEndian32(out, static_cast<std::uint32_t>(entries_.size()));
        // The first data byte follows the header and the whole table; for example, two tobipack
        // entries give 12 + 2 * 40 = 92.
        std::uint32_t offset = static_cast<std::uint32_t>(12 + record * entries_.size());
        for (const Entry& e : entries_) {
            std::vector<std::uint8_t> name(nameSize, 0);
            // Shorter names are padded with zeros; a name as long as the field or longer is cut to
            // fit and has no terminator.
            for (size_t i = 0; i < e.name.size() && i < nameSize; ++i) name[i] = static_cast<std::uint8_t>(e.name[i]);
            out.insert(out.end(), name.begin(), name.end());
            PutLittleEndian32(out, e.raw ? e.offset : offset);
            PutLittleEndian32(out, e.unpacked);
            if (magic_ != "tobipack") PutLittleEndian32(out, e.raw ? e.stored : static_cast<std::uint32_t>(e.data.size()));
            if (!e.raw) offset += static_cast<std::uint32_t>(e.data.size());
        }
        // Data is appended in the same order the table was written, which is what makes each
        // recorded offset point at its own entry.
        for (const Entry& e : entries_) out.insert(out.end(), e.data.begin(), e.data.end());
        return out;
    }

private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> data;
        std::uint32_t unpacked;
        bool raw;
        std::uint32_t offset = 0;
        std::uint32_t stored = 0;
    };
    std::string magic_;
    std::vector<Entry> entries_;
};
