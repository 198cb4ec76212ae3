/*
 * Keeps a text as a byte block with a closing NUL and moves it between an editor view, attributes
 * and an archive. While a view is set it has the newer text, so both writers fetch that before
 * they store. Reading from an archive ends by pushing the new text to the view.
 */
#include "gui/texteditor/utexteditorbuffer.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/texteditor/utexteditorview.h"

CM_DEFINE_CLASS(UTextEditorBuffer, CmBuffer)

void UTextEditorBuffer::pushToView()
{
    if (view)
        view->setText(getText());
}

int32_t UTextEditorBuffer::pullFromView()
{
    if (!view)
        return cursor;
    view->readText(*this);
    cursor = view->getSelectionStart();
    return cursor;
}

void UTextEditorBuffer::setText(const char* text)
{
    const uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    if (length == 0)
    {
        resize(0);
        return;
    }
    // The size counts the NUL, so "abc" takes 4 bytes. When the resize fails nothing is copied.
    if (resize(length + 1))
        std::memcpy(getData(), text, length + 1);
}

const char* UTextEditorBuffer::getText() const
{
    const uint32_t size = getSize();
    // Only a block that ends in its NUL is a C text.
    if (size == 0 || getData()[size - 1] != 0)
        return "";
    return reinterpret_cast<const char*>(getData());
}

bool UTextEditorBuffer::writeToAttributes(FAttributes& attributes)
{
    if (view)
        view->readText(*this);
    attributes.setBinaryData("Data", getData(), getSize(), true);
    attributes.setInt64("Cursor", cursor);
    return true;
}

bool UTextEditorBuffer::readFromAttributes(FAttributes& attributes)
{
    const uint32_t size = attributes.getBinarySize("Data");
    // A size of 0 skips the resize, so the present bytes stay.
    if (size > 0 && resize(size))
        attributes.getBinaryData("Data", getData(), size);
    int32_t stored = 0;
    if (attributes.getInt32("Cursor", &stored))
        cursor = stored;
    return true;
}

bool UTextEditorBuffer::writeToArchive(FArchive& archive)
{
    if (view)
        view->readText(*this);
    FStream* stream = archive.getStream();
    if (!stream || !CmBuffer::writeToArchive(archive))
        return false;
    // The chain stops at the first failed write. The two zeros are part of the layout:
    // readFromArchive reads two integers after the cursor.
    return stream->writeInt32(cursor) && stream->writeInt32(0) && stream->writeInt32(0) && archive.getStatus() == 0;
}

bool UTextEditorBuffer::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t stored = 0;
    int32_t ignored = 0;
    if (!stream || !CmBuffer::readFromArchive(archive) || !stream->readInt32(stored) || !stream->readInt32(ignored) ||
        !stream->readInt32(ignored))
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // The cursor changes only after the last read succeeded; the byte block has been read by then.
    cursor = stored;
    pushToView();
    return true;
}
