#pragma once
// GKeyCommandFiles: key commands exchanged with files the user chooses.
//
// Two file types: "Key Commands File" (".key": the XML tree with the root
// "KeyCommands", or the older quoted text form) and "Macro Commands File"
// (".mac": the macros as XML with the root "MacroCommands").
//
// The text form: line 1 anything, line 2 starting "# Key Commands File",
// line 3 "# Version: <number>" with 0 < version <= 1.1 (read in the "C"
// locale), then one binding per line, fields between double quotes
// (category, command name, key text); lines starting with "#" are comments.
// A run of quotes is one separator; the fields of a line that has fewer
// repeat those of the line before. Lines are at most 1023 bytes (a longer
// line loses its 1024th byte and goes on as the next line); CR LF and LF end
// a line, a lone CR does not. Version 1.0 and below wrote the keypad keys as
// "/", "*", "-", "+", "."; keys with both "Arrow" and "Shift" are not
// imported.
//
// Main (GUI) thread only.

#include <cstdint>
#include <string>

class CmObject;
class FFileType;
class FPath;
class FStream;
class GCommand;
class GCommandManager;
class UKeyCode;

class GKeyCommandFiles
{
public:
    static const FFileType& getKeyCommandsFileType();
    static const FFileType& getMacroCommandsFileType();
    // Registers both types once per process; true. Run by the start-up
    // sequence (joinStartup).
    static bool registerFileTypes();
    // Puts registerFileTypes into the start-up sequence (once).
    static void joinStartup();

    // The open-file selector ("Import Key Commands"), then importFile. False,
    // nothing shown, when nothing was chosen or the file does not open.
    static bool importKeyCommands(GCommandManager& manager);
    // A ".mac" file as macros, any other as key commands; the stream closed
    // on every path.
    static bool importFile(GCommandManager& manager, FPath& path);
    // A stream counts as XML when its first byte after blanks opens an
    // element. Macro file: the XML "MacroCommands" read into the manager,
    // else false. Key-command file: the XML "KeyCommands", else the text form
    // from the
    // start of the stream, whose refusals show the note alerts "This is not a
    // key commands file!" and "Can not import this version of key commands
    // file!". The first known command of a text file clears every binding.
    static bool importStream(GCommandManager& manager, FStream& stream, bool macroFile);

    // The save-file selector ("Export Key Commands", the macro type offered
    // when the manager has a "Macro" category), then exportFile. False when
    // nothing was chosen.
    static bool exportKeyCommands(GCommandManager& manager);
    // A ".key" path gets the whole tree under "KeyCommands", any other the
    // macros under "MacroCommands"; written through the safe-save path, so a
    // failure leaves the previous file as it was. True when written.
    static bool exportFile(GCommandManager& manager, FPath& path);

    // One key-command line: the quoted form ("\"Edit\"" gap "\"Undo\"" gap
    // "\"Command+Z\"" and a CR) or, with arrowForm, the listing form
    // (Edit gap --> Undo gap --> "Command+Z"; without a key text just
    // Edit gap --> Undo). The category is padded to 13 and the name to 20
    // characters between single spaces; null texts are empty (and padded in
    // full), a null key is the empty key.
    static std::string formatKeyCommandLine(const char* category, const char* name, const UKeyCode* key,
                                            bool arrowForm);
    // The same with the category of a GCommand or GCommandCategory and the
    // name of a command; either may be null.
    static std::string formatKeyCommandLine(CmObject* categorySource, GCommand* command, const UKeyCode* key,
                                            bool arrowForm);
};
