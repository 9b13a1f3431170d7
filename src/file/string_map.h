#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "foundation/serialize.h"

// A map from key to value with typed accessors, a plain-text file format and
// the expansion of its keys inside a text. The file holds one entry a line:
// "#", the key, a blank, the value; lines that start otherwise (comments
// "//...", empty lines) are skipped. Keys and values are single tokens: a
// blank, tab or line feed ends them.
namespace tobikumoGameSDK3rd {

class CStringDictionaryBase {
public:
    using Map = std::map<std::string, std::string>;

    virtual void SetInt64(const std::string& key, std::int64_t value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void AppendInt64(const std::string& key, std::int64_t value) = 0;
    virtual void AppendString(const std::string& key, const std::string& text) = 0;
    virtual int GetInt64(const std::string& key, std::int64_t* out) = 0;
    virtual int GetString(const std::string& key, std::string& out) = 0;
    virtual std::string GetStringOr(const std::string& key, const std::string& defaultValue) = 0;
    virtual int GetIntOr(const std::string& key, int defaultValue) = 0;
    virtual std::int64_t GetInt64Or(const std::string& key, std::int64_t defaultValue) = 0;
    virtual bool Erase(const std::string& key) = 0;
    virtual void Clear() = 0;
    virtual int Load(const std::string& fileName) = 0;
    virtual int Save(const std::string& fileName) = 0;
    virtual int ExpandKeys(std::string& text, bool caseSensitive) = 0;
    virtual Map* GetMap() = 0;
    virtual ~CStringDictionaryBase() = default;
};

class CStringDictionary : public CStringDictionaryBase, public CSerializableBase {
public:
    void SetInt64(const std::string& key, std::int64_t value) override;
    // Inserts, or replaces the value of a key that is there.
    void SetString(const std::string& key, const std::string& value) override;
    void AppendInt64(const std::string& key, std::int64_t value) override;
    // Appends to the value; a missing key is inserted with the text.
    void AppendString(const std::string& key, const std::string& text) override;
    // -1 missing (out 0); else 0, or 1 when the value has no digit.
    int GetInt64(const std::string& key, std::int64_t* out) override;
    // 0 found; -1 missing (out emptied).
    int GetString(const std::string& key, std::string& out) override;
    // The value when there is one that is not empty, else the default.
    std::string GetStringOr(const std::string& key, const std::string& defaultValue) override;
    int GetIntOr(const std::string& key, int defaultValue) override;
    std::int64_t GetInt64Or(const std::string& key, std::int64_t defaultValue) override;
    bool Erase(const std::string& key) override;
    void Clear() override;
    // Replaces the entries with the file's: 0, or CMemoryFile::Read's
    // failure code with the entries unchanged.
    int Load(const std::string& fileName) override;
    // Text output, so each line ends in CR LF: 0, 1 the file cannot be
    // opened, 2 a write or the close failed.
    int Save(const std::string& fileName) override;
    // Each value may hold later keys, so the text can grow geometrically.
    static constexpr std::size_t kMaxExpandedSize = std::size_t{1} << 20;

    // Every key, in ascending order, replaced by its value: 0, or 1 with the
    // text as it was when a replacement would make it longer than
    // kMaxExpandedSize bytes.
    int ExpandKeys(std::string& text, bool caseSensitive) override;
    Map* GetMap() override { return &entries_; }

    // The count, then each key and value in key order. Loading replaces the
    // entries; a key read twice keeps its first value; loading stops where
    // the stream reports the end of its data.
    void Serialize(CSerializeStream& stream) override;

private:
    Map entries_;
};

}  // namespace tobikumoGameSDK3rd
