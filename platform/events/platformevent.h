#pragma once
// PlatformEvent: one event record of the headless event loop: a class
// (four-character code), a kind within the class, an optional target and
// typed parameters, each named by a four-character code and holding the
// bytes of one value of a four-character type.

#include <cstdint>
#include <vector>

class PlatformEventTarget;

// Result codes of the event layer.
enum : int32_t
{
    kPlatformEventNoErr = 0,
    kPlatformEventNotHandled = -9874,
    kPlatformEventLoopTimedOut = -9875,
    kPlatformEventParameterNotFound = -9870,
    kPlatformEventParameterTypeMismatch = -9871,
};

constexpr uint32_t platformFourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8) |
           uint32_t(uint8_t(code[3]));
}

// A class and a kind, as the handlers and the typed receive ask for them.
struct PlatformEventType
{
    uint32_t eventClass = 0;
    uint32_t kind = 0;
};

class PlatformEvent
{
public:
    PlatformEvent() = default;
    PlatformEvent(uint32_t eventClass, uint32_t kind) : eventClass(eventClass), kind(kind) {}

    uint32_t getClass() const { return eventClass; }
    uint32_t getKind() const { return kind; }
    bool is(const PlatformEventType& type) const { return type.eventClass == eventClass && type.kind == kind; }

    // Where the dispatcher sends the event when its own chain leaves it; null
    // means the application target.
    PlatformEventTarget* getTarget() const { return target; }
    void setTarget(PlatformEventTarget* newTarget) { target = newTarget; }

    // Replaces a parameter of the same name. Size 0 stores an empty value.
    void setParameter(uint32_t name, uint32_t type, const void* data, uint32_t size);
    // Copies the value into data (up to size bytes); actualSize, when given,
    // receives the stored size. kPlatformEventParameterNotFound for an
    // unknown name, kPlatformEventParameterTypeMismatch for another type.
    int32_t getParameter(uint32_t name, uint32_t type, void* data, uint32_t size, uint32_t* actualSize = nullptr) const;
    bool hasParameter(uint32_t name) const;

    template<typename T>
    void set(uint32_t name, uint32_t type, const T& value)
    {
        setParameter(name, type, &value, uint32_t(sizeof(T)));
    }
    // Answers fallback when the parameter is missing, of another type or of
    // another size.
    template<typename T>
    T get(uint32_t name, uint32_t type, T fallback = T()) const
    {
        T value{};
        uint32_t actual = 0;
        if (getParameter(name, type, &value, uint32_t(sizeof(T)), &actual) != kPlatformEventNoErr ||
            actual != sizeof(T))
            return fallback;
        return value;
    }

private:
    struct Parameter
    {
        uint32_t name = 0;
        uint32_t type = 0;
        std::vector<uint8_t> data;
    };

    uint32_t eventClass = 0;
    uint32_t kind = 0;
    PlatformEventTarget* target = nullptr;
    std::vector<Parameter> parameters;
};
