#pragma once
// UTextEditorBuffer: the stored form of a multi-line text document: the text
// in the program's 8-bit encoding followed by one NUL that the size counts
// (an empty document has size 0), and the caret offset saved with it.
//
// While an editor view shows the buffer, the view holds the live text; the
// stored forms (attributes and archive) take the view's text first, and
// pushToView / pullFromView move the text between the two by hand.

#include <cstdint>

#include "base/streams/cmbuffer.h"

class UTextEditorView;

class UTextEditorBuffer : public CmBuffer
{
    CM_DECLARE_CLASS(UTextEditorBuffer, CmBuffer)
public:
    UTextEditorBuffer() = default;
    // Bytes, view and cursor.
    UTextEditorBuffer(const UTextEditorBuffer& other) = default;
    UTextEditorBuffer& operator=(const UTextEditorBuffer&) = delete;

    // The view is not counted; it clears itself before it goes.
    void setView(UTextEditorView* newView) { view = newView; }
    void clearView() { view = nullptr; }
    UTextEditorView* getView() const { return view; }
    void setCursor(int32_t offset) { cursor = offset; }
    int32_t getCursor() const { return cursor; }

    // The view's text becomes the bytes (nothing without a view).
    void pushToView();
    // The buffer takes the view's text and the cursor its selection start;
    // answers the cursor. Nothing changes without a view.
    int32_t pullFromView();
    // Replaces the bytes by text and its NUL ("" empties the buffer).
    void setText(const char* text);
    // The bytes as a C text ("" when empty).
    const char* getText() const;

    // "Data" (binary, the bytes with their NUL) and "Cursor" (64-bit).
    bool writeToAttributes(FAttributes& attributes) override;
    // "Data" when present and not empty, "Cursor" when present; what is
    // absent keeps its current state.
    bool readFromAttributes(FAttributes& attributes) override;
    // The byte block, then three 32-bit integers: cursor, 0, 0.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

private:
    UTextEditorView* view = nullptr;
    int32_t cursor = 0;
};
