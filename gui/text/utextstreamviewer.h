#pragma once
// UTextStreamViewer: a read-only view of a long plain text that stays in its
// stream. It indexes where each line starts (CR, LF, CR LF and LF CR each end
// a line; a break at the very end adds none) and, to draw, seeks straight to
// the first line of the update rectangle and reads only the lines it shows,
// word by word: a run of letters or a run of other printable bytes is one
// word, drawn in the keyword list's colour when the list holds it.
//
// The view sizes itself to at least 2500 pixels wide and (lines + 1) line
// heights high (the line height is the font's size), and widens itself to
// the widest line it has drawn. GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/fonts/ufont.h"
#include "gui/text/ukeywordlist.h"
#include "gui/views/uview.h"

class UTextStreamViewer : public UView
{
    CM_DECLARE_CLASS_COMMON(UTextStreamViewer, UView)
public:
    static constexpr int32_t kMinimumWidth = 2500;
    static constexpr int32_t kIndexBlockSize = 10240;
    static constexpr int32_t kTabSpaces = 4;

    UTextStreamViewer(const FTypes::Rect& frame, FStream* stream);
    ~UTextStreamViewer() override;
    CmObject* clone() const override { return nullptr; }

    // Indexes the new stream (a reference is held); the same stream again
    // does nothing.
    void setStream(FStream* stream);
    FStream* getStream() const { return stream.get(); }
    void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    // In widths of a space.
    void setLeftMargin(int32_t spaces);
    void setKeywords(UKeywordList* list) { keywords = CmRef<UKeywordList>::retain(list); }
    UKeywordList* getKeywords() const { return keywords.get(); }
    int32_t getLineCount() const { return static_cast<int32_t>(lineStarts.size()); }
    const std::vector<int64_t>& getLineStarts() const { return lineStarts; }
    int32_t getLineHeight() const { return font.getSize() > 0 ? font.getSize() : 1; }

    // Sizes the view to the text (see above); the view's own updateSize keeps
    // following its frame.
    void updateTextSize();
    // Shows the line at the top of the enclosing scroll view.
    void scrollToLine(int32_t line);
    // The first line from firstLine on holding text (case-sensitive) is
    // scrolled to; false when none does.
    bool findInLines(const char* text, int32_t firstLine);

    bool draw(const FTypes::Rect& update) override;
    bool onAttached(UView* parent) override;
    bool onMouseDown(const FTypes::Point&) override { return true; }
    int32_t handleMessage(FMessage* message) override;

private:
    void index();
    bool isShowing();
    // Reads the line's bytes (without its break) into out; false at the end
    // of the stream or on a read error before any line break.
    bool readLine(int32_t line, std::string& out, bool& endOfStream);

    CmRef<UKeywordList> keywords;
    CmRef<FStream> stream;
    UFont font;
    int32_t leftMargin = 1;
    std::vector<int64_t> lineStarts;
};
