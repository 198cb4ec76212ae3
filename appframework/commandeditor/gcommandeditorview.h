#pragma once
// GCommandEditorView: the content of the code-built key-command editor: a
// list of the manager's categories (translated names), a list of the
// enabled commands of the selected category (titles) and a "Keyboard" box
// with the selected command's keys, the key input field, the command a
// typed key is bound to and the buttons Reset, Remove, Assign, Export,
// Import and Show List. Every edit goes to the manager at once.
//
// Assigning a key the command already has moves it to the end of the key
// list; the key assigned last is the one the menus show. A key bound to
// another command is taken from it only after the user agrees.
//
// GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/text/fstring.h"
#include "gui/keys/ukeycode.h"
#include "gui/views/uview.h"

class GCommand;
class GCommandManager;
class ULabel;
class UKeyCodeEdit;
class UStringList;

class GCommandEditorView : public UView
{
    CM_DECLARE_CLASS_COMMON(GCommandEditorView, UView)
public:
    enum Tag : int32_t
    {
        kCommandList = 1000,
        kCategoryList = 1001,
        kKeyList = 1002,
        kAssign = 1003,
        kRemove = 1004,
        kReset = 1005,
        kImport = 1006,
        kExport = 1007,
        kShowList = 1008,
    };
    static constexpr const char* kSelectCommandMessage = "SelectCommand";

    // manager: not owned; it outlives the view.
    GCommandEditorView(const FTypes::Rect& frame, GCommandManager* manager);
    ~GCommandEditorView() override;
    // A copy would share the lists: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;
    // "SelectCommand" with "Category" and "Title": selectByText; 1.
    int32_t handleMessage(FMessage* message) override;

    // Selects the first category whose shown text is category, then its
    // first command whose title is title.
    void selectByText(const char* category, const char* title);
    // The key may be bound to the selected command: true when no binding
    // holds it, or when the user agreed to take it from its command (or the
    // binding's command is gone); the binding is then removed.
    bool claimKey(const UKeyCode& key);

    GCommandManager* getManager() const { return manager; }
    GCommand* getCommand() const { return command; }
    int32_t getCategoryRow() const { return categoryRow; }
    int32_t getCommandRow() const { return commandRow; }
    int32_t getSelectedKeyRow() const { return selectedKeyRow; }
    UStringList* getCategoryList() const { return categoryList; }
    UStringList* getCommandList() const { return commandList; }
    UStringList* getKeyList() const { return keyList; }
    UKeyCodeEdit* getKeyInput() const { return keyInput; }
    ULabel* getAssignedLabel() const { return assignedLabel; }
    // Empties the key list, the key input and the assigned label, then
    // shows the keys of the command of the selected rows.
    void commandSelected();
    // The key list's text of a key: translated names, a lower-case letter
    // shown in upper case.
    static void keyText(const UKeyCode& key, FString& out);

private:
    void fillCategories();
    void fillCommands();
    void categorySelected(int32_t row);
    void assign();
    void removeSelectedKey();
    void resetCommand();
    void showAssigned();
    void clearKeyInput();
    // The other command's menus show its first remaining binding (or none).
    void refreshMenusOf(const char* category, const char* name);
    // The key list's rows: each shown with keyText, its key kept beside.
    void appendKeyRow(const UKeyCode& key);
    void removeKeyRow(int32_t row);
    void clearKeyRows();
    const char* categoryKey() const;
    const char* commandKey() const;
    UView* addButton(UView* parent, const FTypes::Rect& rect, const char* title, int32_t tag);

    GCommandManager* manager = nullptr;
    int32_t categoryRow = 0;
    int32_t commandRow = -1;
    GCommand* command = nullptr;
    UStringList* categoryList = nullptr;
    UStringList* commandList = nullptr;
    UStringList* keyList = nullptr;
    int32_t selectedKeyRow = -1;
    UKeyCodeEdit* keyInput = nullptr;
    ULabel* assignedLabel = nullptr;
    // The rows' keys: category names and command names.
    std::vector<std::string> categoryKeys;
    std::vector<std::string> commandKeys;
    // The key of each key-list row: a row never has to be read back from
    // its translated text.
    std::vector<UKeyCode> rowKeys;
};
