// Expression texts (formulas in files): parsed into a tree and evaluated.

#include <cstdint>
#include <memory>
#include <string>

#include "base/values/cmvariantexprparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* cursor = text.c_str();
    CmVariantExprParser parser;
    std::unique_ptr<FExpressionNode<CmVariant>> root(parser.parse(&cursor));
    if (root)
        root->evaluate(nullptr);
    return 0;
}
