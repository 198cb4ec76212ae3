/*
 * Serves matrix cells from two parallel vectors, where the row number picks the element in both.
 * Written text is only recorded, while a written flag changes what is read next.
 */
#pragma once
// A component's data source for matrix value tests.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/funknown.h"
#include "gui/plugviews/iplugmatrix.h"

namespace matrixtest
{

// Rows of a name and an "on" flag; the flag column "on", the text column
// "name".
class DataSource : public IMatrixDataSource
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    // Reaching 0 deletes nothing: the test owns the object and can compare count with its starting
    // value of 1.
    int32_t release() override { return --count; }
    int32_t getCellText(int32_t row, const char* column, const char** text) override
    {
        if (std::string(column) != "name" || row < 0 || row >= int32_t(names.size()))
            return kResultFalse;
        *text = names[size_t(row)].c_str();
        return kResultOk;
    }
    int32_t setCellText(int32_t row, const char* column, const char* text) override
    {
        // Setting "Soft" on row 1 of "name" records "1 name Soft" and leaves names as it was.
        written.push_back(std::to_string(row) + " " + column + " " + text);
        return kResultOk;
    }
    // The column is ignored, so any column name reads the same flags.
    int32_t getCellFlag(int32_t row, const char*, uint8_t* flag) override
    {
        if (row < 0 || row >= int32_t(flags.size()))
            return kResultFalse;
        *flag = flags[size_t(row)];
        return kResultOk;
    }
    int32_t setCellFlag(int32_t row, const char*, uint8_t flag) override
    {
        flags[size_t(row)] = flag;
        return kResultOk;
    }

    int32_t count = 1;
    std::vector<std::string> names{"Grand", "Upright", "Felt"};
    std::vector<uint8_t> flags{1, 0, 1};
    std::vector<std::string> written;
};

}  // namespace matrixtest
