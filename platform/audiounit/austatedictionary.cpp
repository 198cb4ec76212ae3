/*
 * Stores typed values in an ordered map of variants. The setters overwrite an entry together with
 * its kind, and the typed getters all go through one template that checks the kind and never
 * converts.
 */
#include "platform/audiounit/austatedictionary.h"

void AUStateDictionary::setInteger(const std::string& key, int64_t value)
{
    entries[key] = value;
}

void AUStateDictionary::setReal(const std::string& key, double value)
{
    entries[key] = value;
}

void AUStateDictionary::setText(const std::string& key, const std::string& value)
{
    entries[key] = value;
}

void AUStateDictionary::setBytes(const std::string& key, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // With size 0 the data pointer is not read, so it may be null.
    entries[key] = size ? Bytes(bytes, bytes + size) : Bytes();
}

template<typename Kind>
const Kind* AUStateDictionary::get(const std::string& key) const
{
    auto found = entries.find(key);
    // An integer stored under a key reads as null through getReal, not as a converted number; a
    // stored 0 still gives a non-null pointer, so callers can tell it from a missing key.
    return found == entries.end() ? nullptr : std::get_if<Kind>(&found->second);
}

const int64_t* AUStateDictionary::getInteger(const std::string& key) const
{
    return get<int64_t>(key);
}

const double* AUStateDictionary::getReal(const std::string& key) const
{
    return get<double>(key);
}

const std::string* AUStateDictionary::getText(const std::string& key) const
{
    return get<std::string>(key);
}

const AUStateDictionary::Bytes* AUStateDictionary::getBytes(const std::string& key) const
{
    return get<Bytes>(key);
}

bool AUStateDictionary::contains(const std::string& key) const
{
    return entries.count(key) != 0;
}

void AUStateDictionary::remove(const std::string& key)
{
    entries.erase(key);
}

void AUStateDictionary::clear()
{
    entries.clear();
}

size_t AUStateDictionary::size() const
{
    return entries.size();
}

std::vector<std::string> AUStateDictionary::keys() const
{
    std::vector<std::string> result;
    result.reserve(entries.size());
    for (const auto& entry : entries)
        result.push_back(entry.first);
    return result;
}
