#include "gui/skin/resources/fresourcenodes.h"

#include <cstdio>
#include <string>

#include "gui/skin/attributes/fskinattributelist.h"
#include "io/streams/fstream.h"

namespace
{

std::string replaced(const char* text, char from, char to)
{
    std::string out(text ? text : "");
    for (char& c : out)
        if (c == from)
            c = to;
    return out;
}

}  // namespace

void FResNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    path = replaced(getAttribute(attributes, "path"), '\\', '/').c_str();
}

void FResNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "path", replaced(getPath(), '/', '\\').c_str());
}

bool FResNode::readBinary(FStream& stream)
{
    return FTagNode::readBinary(stream) && path.readFromStream(stream);
}

bool FResNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && path.writeToStream(stream);
}

void FBitmapNode::readAttributes(const CmArray& attributes)
{
    bitmap = nullptr;
    mask.reset();
    FResNode::readAttributes(attributes);
    UColor color;
    if (getColorAttribute(attributes, "mask", &color))
        mask = color;
    alpha = static_cast<int16_t>(getIntAttribute(attributes, "alpha", -1));
}

void FBitmapNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FResNode::writeAttributes(attributes);
    if (mask)
        setColorAttribute(attributes, "mask", *mask);
    else
        setAttribute(attributes, "mask", "");
    char text[16] = "";
    if (alpha != -1)
        std::snprintf(text, sizeof text, "#%02X", static_cast<unsigned>(static_cast<uint16_t>(alpha)));
    setAttribute(attributes, "alpha", text);
}

bool FBitmapNode::readBinary(FStream& stream)
{
    if (!FResNode::readBinary(stream))
        return false;
    int32_t hasMask = 0;
    if (!stream.readInt32(hasMask))
        return false;
    mask.reset();
    if (hasMask)
    {
        int16_t rgb[3];
        if (!stream.readInt16(rgb[0]) || !stream.readInt16(rgb[1]) || !stream.readInt16(rgb[2]))
            return false;
        mask = UColor::UColorRGB16(static_cast<uint16_t>(rgb[0]), static_cast<uint16_t>(rgb[1]),
                                   static_cast<uint16_t>(rgb[2]));
    }
    int32_t tag = 0;
    if (!stream.readInt16(alpha) || !stream.readInt32(tag))
        return false;
    bitmap = nullptr;
    return tag == 0;
}

bool FBitmapNode::writeBinary(FStream& stream) const
{
    if (!FResNode::writeBinary(stream) || !stream.writeInt32(mask ? 1 : 0))
        return false;
    if (mask && (!stream.writeInt16(static_cast<int16_t>(mask->getRed())) ||
                 !stream.writeInt16(static_cast<int16_t>(mask->getGreen())) ||
                 !stream.writeInt16(static_cast<int16_t>(mask->getBlue()))))
        return false;
    return stream.writeInt16(alpha) && stream.writeInt32(0);
}
