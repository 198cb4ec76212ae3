#pragma once
// The host's saved state of a unit: a dictionary from text keys to an
// integer, a real, a text or a block of bytes. AUBase::SaveState writes the
// standard keys (below); a unit may add keys of its own.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

inline constexpr const char* kAUPresetVersionKey = "version";            // integer, kAUPresetVersion
inline constexpr const char* kAUPresetTypeKey = "type";                  // integer, the component type
inline constexpr const char* kAUPresetSubtypeKey = "subtype";            // integer, the component subtype
inline constexpr const char* kAUPresetManufacturerKey = "manufacturer";  // integer, the manufacturer
inline constexpr const char* kAUPresetDataKey = "data";                  // bytes, the parameter values
inline constexpr const char* kAUPresetNameKey = "name";                  // text, the preset name

inline constexpr int64_t kAUPresetVersion = 0;

class AUStateDictionary
{
public:
    using Bytes = std::vector<uint8_t>;
    using Value = std::variant<int64_t, double, std::string, Bytes>;

    // Setting a key replaces whatever it held, of any kind.
    void setInteger(const std::string& key, int64_t value);
    void setReal(const std::string& key, double value);
    void setText(const std::string& key, const std::string& value);
    void setBytes(const std::string& key, const void* data, size_t size);

    // The value under key when it is of that kind; null otherwise (no key, or
    // another kind). A pointer stays valid until the key is set or removed.
    const int64_t* getInteger(const std::string& key) const;
    const double* getReal(const std::string& key) const;
    const std::string* getText(const std::string& key) const;
    const Bytes* getBytes(const std::string& key) const;

    bool contains(const std::string& key) const;
    void remove(const std::string& key);
    void clear();
    size_t size() const;
    // The keys in text order.
    std::vector<std::string> keys() const;

private:
    template<typename Kind>
    const Kind* get(const std::string& key) const;

    std::map<std::string, Value> entries;
};
