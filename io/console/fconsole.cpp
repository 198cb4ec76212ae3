/*
 * Turns the base console's output into calls of the subclass's write. Formatted text passes
 * through a stack buffer first; a deferred write travels as a message and comes back through
 * handleMessage on the receiving console. The face keeps no state beyond its reference to the
 * console and forwards to it, so a component holding an IConsole keeps the console itself alive.
 * The size, cursor and clearing calls leave everything as it was.
 */
#include "io/console/fconsole.h"

#include <cstdio>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "io/console/consolelocale.h"

constinit const FUID IConsole::iid(0xD2AA03D2, 0x38EA4B55, 0x92271884, 0x71F765D7);

CM_DEFINE_ABSTRACT_CLASS(FConsole, CmObject)

namespace
{

constexpr int kPrintBufferSize = 4096;

constexpr const char* kDeferWrite = "DeferWrite";
constexpr const char* kTextAttribute = "CmString";

}  // namespace

FConsole::FConsole() = default;

// The face is not copied: its default initialiser binds it to this console, whereas a copied face
// would still refer to the other one.
FConsole::FConsole(const FConsole& other) : CmObject(other), foreground(other.foreground), background(other.background)
{
}

FConsole::~FConsole()
{
    // No posted write may reach the console once it is gone.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
}

int32_t FConsole::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IConsole::iid)
    {
        // The reference is counted on the console, and the caller gives it back through the face's
        // release.
        addRef();
        *object = static_cast<IConsole*>(&face);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

void FConsole::newLine()
{
    write("\n");
}

int32_t FConsole::readLine(FTypes::String& line)
{
    line.assignCString(nullptr);
    // Characters are gathered in blocks so that a long line is not
    // reallocated for every character.
    char block[256];
    int32_t filled = 0;
    for (;;)
    {
        const char c = readChar();
        // A zero byte in the input looks the same as its end, so either one finishes the line.
        if (c == 0 || c == '\r')
            break;
        block[filled++] = c;
        // Emptying the block as soon as it is full keeps the index in range: a line of 300
        // characters is appended as 256 and then 44.
        if (filled == static_cast<int32_t>(sizeof(block)))
        {
            line.appendCString(block, filled);
            filled = 0;
        }
    }
    if (filled > 0)
        line.appendCString(block, filled);
    return line.length();
}

bool FConsole::isKeyAvailable()
{
    return false;
}

FTypes::Point& FConsole::getSize(FTypes::Point& size)
{
    return size;
}

void FConsole::clear() {}

void FConsole::moveToLine(int32_t) {}

void FConsole::setForeground(int32_t colour)
{
    foreground = colour;
}

void FConsole::setBackground(int32_t colour)
{
    background = colour;
}

void FConsole::swapColors()
{
    const int32_t previous = foreground;
    foreground = background;
    background = previous;
}

FTypes::Point& FConsole::getCursor(FTypes::Point& position)
{
    return position;
}

void FConsole::setCursor(const FTypes::Point&) {}

void FConsole::refresh() {}

bool FConsole::isOpen()
{
    return true;
}

void FConsole::flush() {}

int32_t FConsole::printv(const char* format, va_list arguments)
{
    if (!format)
        return 0;
    char text[kPrintBufferSize];
    int written;
    {
        // The inner block ends the scope before write runs, so the subclass writes under the
        // caller's own locale.
        const consolelocale::Scope cLocale;
        written = std::vsnprintf(text, sizeof(text), format, arguments);
    }
    // Negative means a formatting error. A text that is too long gives its full length instead and
    // is still written, cut to fit.
    if (written < 0)
        return 0;
    return write(text);
}

int32_t FConsole::printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int32_t result = printv(format, arguments);
    va_end(arguments);
    return result;
}

int32_t FConsole::writeDeferred(const char* text)
{
    // The result is 0 even when deferWrite drops a null or empty text.
    deferWrite(this, text);
    return kResultOk;
}

void FConsole::deferWrite(CmObject* receiver, const char* text)
{
    if (!receiver || !text || !*text)
        return;
    FMessenger* messenger = FMessenger::getGlobal();
    // The kind is checked before the cast, because the receiver may be any CmObject.
    if (!messenger && receiver->isKindOf("FConsole"))
    {
        static_cast<FConsole*>(receiver)->write(text);
        return;
    }
    FMessage* message = new FMessage(kDeferWrite);
    message->setObject(kTextAttribute, new CmString(text), 1);
    if (messenger)
    {
        // The messenger takes over the message and delivers it on the main
        // thread's next dispatch pass.
        messenger->post(receiver, message);
        return;
    }
    // No messenger and a receiver that is not a console: it gets the message
    // at once.
    receiver->handleMessage(message);
    // The message was not handed to a messenger on this path, so the reference from new is dropped
    // here.
    message->release();
}

int32_t FConsole::handleMessage(FMessage* message)
{
    if (!message || !message->isName(kDeferWrite))
        return CmObject::handleMessage(message);
    CmObject* text = message->getObject(kTextAttribute);
    // A message is recognised by its name alone, so the attribute's type is checked before the
    // cast.
    if (!text || !text->isKindOf("CmString"))
        return -1;
    const CmString* string = static_cast<CmString*>(text);
    write(string->isEmpty() ? "" : string->text());
    return 1;
}

// ----- IConsole face --------------------------------------------------------

int32_t FConsole::Face::queryInterface(const FUID& iid, void** object)
{
    return console.queryInterface(iid, object);
}

int32_t FConsole::Face::addRef()
{
    return console.addRef();
}

int32_t FConsole::Face::release()
{
    return console.release();
}

int32_t FConsole::Face::write(const char* text)
{
    // Takes the deferred path because components may call from any thread, while write itself
    // belongs to one thread at a time.
    return console.writeDeferred(text);
}
