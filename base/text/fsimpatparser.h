#pragma once
// FSimpatParser: the percent-macro expander. A template text is copied to an
// output string while macros are replaced:
//   "%%"          one "%";
//   "%_"          nothing (an empty separator: "%name%_s" puts "s" right
//                 after the value of name);
//   "%name"       the value of a variable (getVariable); an unknown name
//                 vanishes;
//   "%func(...)"  a function (findFunction) applied to its expanded argument
//                 (callFunction); the argument opens with "(", "[" or "{" and
//                 ends at the matching closer; macros inside it are expanded
//                 first. A function name without a bracket vanishes, and a
//                 call cut off by the end of the text gives nothing.
// A "%" followed by no identifier is dropped. Only the innermost pending
// closer ends an argument; everywhere else brackets are ordinary characters.
// Values and function results are appended as they are, never expanded again.
//
// Which names exist is the subclass's choice, through the four virtual
// operations. Templates are outside input (skins): arguments nest at most
// kMaxNesting levels; a deeper template expands to nothing.

#include <cstdint>

#include "base/text/fparser.h"
#include "base/text/fstring.h"

class FSimpatParser : public FParser
{
public:
    static constexpr int32_t kMaxNesting = 256;

    explicit FSimpatParser(FStreamer* stream = nullptr) : FParser(stream) {}

    // Appends the expansion of the stream, from the current character on, to
    // out. True when it stopped before a pending closing bracket, false when
    // the stream ended (or the nesting limit was passed; nothing is appended
    // then). To expand the same text again, call restart() first.
    bool expand(FString& out);

    // The identifier of the function of that name; 0 when it is none. Base: 0.
    virtual int32_t findFunction(const char* name);
    // Replaces text (the expanded argument) by the function's result. Base:
    // text unchanged, 0.
    virtual int32_t callFunction(int32_t function, FString& text);
    // True and the value's text when name is a known value. Base: false.
    virtual bool getVariable(const char* name, FString& out);
    // Called for every character copied literally, before it is appended.
    // Base: nothing.
    virtual void onLiteralChar(char c);

    // Consumes an opening bracket "(", "[" or "{" and answers its closer; 0,
    // nothing consumed, when the current character is none of them.
    char acceptOpeningBracket();

private:
    // One level of the expansion into out; nesting counts the arguments open
    // around it.
    bool expandLevel(FString& out, int32_t nesting);

    // The closers of the arguments being expanded, innermost last.
    FString closers;
    bool tooDeep = false;
};
