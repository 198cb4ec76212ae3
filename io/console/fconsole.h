#pragma once
// FConsole: a text console. It writes text, reads characters and lines,
// knows its size in character cells, positions a cursor and swaps its
// colours. Subclasses supply the writing and reading; the base gives the
// rest a neutral meaning (no size, no cursor, no clearing).
//
// A console is used by one thread at a time, except for the deferred write
// (writeDeferred, deferWrite, the IConsole face), which any thread may call.

#include <cstdarg>
#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/object/cmobject.h"
#include "io/console/iconsole.h"

namespace FTypes
{
class String;
}

class FConsole : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(FConsole, CmObject)
public:
    // Colours 7 (foreground) and 0 (background).
    FConsole();
    // Copies the colours.
    FConsole(const FConsole& other);
    // Withdraws the messages still posted to this console.
    ~FConsole() override;

    // IConsole's identifier: the IConsole face with a reference taken; any
    // other as CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;

    // Writes the text; the count of items written, 0 when nothing was.
    virtual int32_t write(const char* text) = 0;
    // Writes "\n".
    virtual void newLine();
    // The next character of the input, 0 when none could be read.
    virtual char readChar() = 0;
    // line <- the characters up to a carriage return (which is consumed and
    // not kept) or up to the end of the input; a line feed is an ordinary
    // character. Returns the line's length.
    virtual int32_t readLine(FTypes::String& line);
    // False: the base console never knows of a waiting key.
    virtual bool isKeyAvailable();
    // The size in character cells (columns, lines); the base leaves size
    // unchanged. Returns size.
    virtual FTypes::Point& getSize(FTypes::Point& size);
    virtual void clear();
    virtual void moveToLine(int32_t line);
    virtual void setForeground(int32_t colour);
    virtual void setBackground(int32_t colour);
    // Exchanges the foreground and background colours.
    virtual void swapColors();
    // The cursor cell (column, line); the base leaves position unchanged.
    virtual FTypes::Point& getCursor(FTypes::Point& position);
    virtual void setCursor(const FTypes::Point& position);
    virtual void refresh();
    // True.
    virtual bool isOpen();
    virtual void flush();
    // Formats into a 4096-byte buffer (at most 4095 characters survive),
    // numbers in the "C" locale, then writes it; write's result.
    virtual int32_t printv(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
    // deferWrite (this console, text); 0.
    virtual int32_t writeDeferred(const char* text);

    // "DeferWrite" with its "CmString" text: writes the text, 1. Without the
    // text: -1, nothing written. Other messages as CmObject answers them.
    int32_t handleMessage(FMessage* message) override;

    // printv with the arguments.
    int32_t printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Has receiver write text later on the main thread: posts it a
    // "DeferWrite" message holding a CmString copy of text as its object
    // attribute "CmString", which the receiver's handleMessage writes; texts
    // arrive in posting order. Without a messenger a console writes the text
    // at once, and any other receiver is handed the message at once. Nothing
    // for a null receiver or a null or empty text.
    static void deferWrite(CmObject* receiver, const char* text);

protected:
    int32_t foreground = 7;
    int32_t background = 0;

private:
    // The IConsole face: shares the console's reference count and identity.
    class Face : public IConsole
    {
    public:
        explicit Face(FConsole& console) : console(console) {}
        int32_t queryInterface(const FUID& iid, void** object) override;
        int32_t addRef() override;
        int32_t release() override;
        int32_t write(const char* text) override;

    private:
        FConsole& console;
    };

    Face face{*this};
};
