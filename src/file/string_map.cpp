/*
 * Implements the string dictionary over a std::map, where every value is stored as text. Integer
 * setters convert through Int64ToString and integer getters read back through GetInt64. Load and
 * Save read and write the "#key value" lines through CMemoryFile, ExpandKeys replaces keys inside
 * a text, and Serialize moves the entries through a stream.
 */
#include "file/string_map.h"

#include "file/memory_file.h"
#include "foundation/string_helpers.h"

namespace tobikumoGameSDK3rd {

void CStringDictionary::SetInt64(const std::string& key, std::int64_t value) {
    std::string text;
    Int64ToString(value, text);
    SetString(key, text);
}

void CStringDictionary::SetString(const std::string& key, const std::string& value) { entries_[key] = value; }

void CStringDictionary::AppendInt64(const std::string& key, std::int64_t value) {
    std::string text;
    Int64ToString(value, text);
    AppendString(key, text);
}

// operator[] first inserts an empty value for a missing key, so appending to a new key stores just
// the text.
void CStringDictionary::AppendString(const std::string& key, const std::string& text) { entries_[key] += text; }

int CStringDictionary::GetInt64(const std::string& key, std::int64_t* out) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        *out = 0;
        return -1;
    }
    return StringToInt64(it->second, out);
}

int CStringDictionary::GetString(const std::string& key, std::string& out) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        out.clear();
        return -1;
    }
    out = it->second;
    return 0;
}

std::string CStringDictionary::GetStringOr(const std::string& key, const std::string& defaultValue) {
    auto it = entries_.find(key);
    // An empty stored value counts as missing here.
    return it != entries_.end() && !it->second.empty() ? it->second : defaultValue;
}

int CStringDictionary::GetIntOr(const std::string& key, int defaultValue) {
    std::int64_t value = 0;
    // Only the low 32 bits are kept; for example, 4294967297 gives 1. A value without a digit
    // makes GetInt64 return 1, which yields the default.
    return GetInt64(key, &value) == 0 ? static_cast<int>(static_cast<std::uint32_t>(value)) : defaultValue;
}

std::int64_t CStringDictionary::GetInt64Or(const std::string& key, std::int64_t defaultValue) {
    std::int64_t value = 0;
    return GetInt64(key, &value) == 0 ? value : defaultValue;
}

bool CStringDictionary::Erase(const std::string& key) { return entries_.erase(key) > 0; }

void CStringDictionary::Clear() { entries_.clear(); }

int CStringDictionary::Load(const std::string& fileName) {
    CMemoryFile file;
    // A failed read returns before the clear, leaving the old entries in place.
    int result = file.Read(fileName);
    if (result != 0) return result;
    entries_.clear();
    std::string line;
    while (file.ReadLine(line) == 0) {
        if (line.empty() || line[0] != '#') continue;  // also the "//" comments
        const char* cursor = line.c_str() + 1;
        if (SkipSpaces(&cursor)) continue;
        std::string key = ReadToken(&cursor);
        if (SkipSpaces(&cursor)) continue;  // a key without a value is not stored
        // A later line with the same key replaces the earlier value.
        SetString(key, ReadToken(&cursor));
    }
    return 0;
}

int CStringDictionary::Save(const std::string& fileName) {
    CMemoryFile file;
    if (file.Open(fileName, "w") != 0) return 1;
    bool failed = false;
    for (const auto& [key, value] : entries_) {
        // A failed write is recorded, but the loop goes on and Close still runs.
        if (file.PrintString("#" + key + " " + value + "\n") != 0) failed = true;
    }
    if (file.Close() != 0) failed = true;
    return failed ? 2 : 0;
}

int CStringDictionary::ExpandKeys(std::string& text, bool caseSensitive) {
    std::string expanded = text;
    for (const auto& [key, value] : entries_) {
        // Keys are applied one after another, in ascending order, to the growing copy, so a value
        // holding a later key is expanded again. The text changes only when every key succeeds.
        if (!ReplaceAllWithin(expanded, key, value, caseSensitive, kMaxExpandedSize)) return 1;
    }
    text.swap(expanded);
    return 0;
}

void CStringDictionary::Serialize(CSerializeStream& stream) {
    if (stream.IsStoring()) {
        std::int32_t count = static_cast<std::int32_t>(entries_.size());
        stream.TransferInt(&count);
        for (const auto& [key, value] : entries_) {
            std::string k = key;
            std::string v = value;
            stream.TransferString(&k);
            stream.TransferString(&v);
        }
        return;
    }
    std::int32_t count = 0;
    stream.TransferInt(&count);
    entries_.clear();
    // The count is outside data: the stream's end, not the count, bounds the loop.
    for (std::int32_t i = 0; i < count && !stream.AtEnd(); ++i) {
        std::string key;
        std::string value;
        stream.TransferString(&key);
        // Stops when the key used up the stream, so no entry without a value is added.
        if (stream.AtEnd()) break;
        stream.TransferString(&value);
        // emplace keeps the first value for a repeated key.
        entries_.emplace(key, value);
    }
}

}  // namespace tobikumoGameSDK3rd
