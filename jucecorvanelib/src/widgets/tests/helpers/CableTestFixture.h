/*
 * Supplies cable tests with an undo system that writes its transaction grouping down as text, and
 * with the XML of a small cable patch. A widget reaches the undo system through UndoPresetManager,
 * and the test then compares the journal with the lines it expects. No change is ever stored or
 * replayed, so the journal shows how edits are grouped, not whether undoing them works. The XML
 * pieces are joined by FixtureDocument, whose input and output counts have to agree with the
 * sockets listed in kSockets.
 */
#pragma once

// The cable tests' fixture document and an undo history that journals its groups.

#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/PresetManager/IUndoSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

using Journal = std::vector<std::string>;

/// Journals the grouping calls; every other call is a no-op.
class GroupRecordingUndo : public IUndoSystem
{
public:
    // Both functions are dropped without being called or kept, so an edit must already have been
    // applied by its caller to have any effect.
    void AddLambdaChange(std::function<bool()>, std::function<bool()>, const std::string&) override {}
    // Stays true even after SetEnabled(false), which does nothing here.
    bool IsEnabled() const override { return true; }
    void SetEnabled(bool) override {}
    int32_t GetPosition() const override { return 0; }
    int32_t GetTransactionCount() const override { return 0; }
    std::string GetTransactionName(int32_t) const override { return {}; }
    void Undo() override {}
    bool CanUndo() const override { return false; }
    void Redo() override {}
    bool CanRedo() const override { return false; }
    bool IsApplying() const override { return false; }
    void Clear() override {}
    void GoTo(int32_t) override {}
    void BeginNamedTransaction(const std::string& name, bool undoInReverse) override
    {
        // The flag is written as a digit: the name "Connect" with true gives "group 'Connect' 1".
        mJournal.push_back("group '" + name + "' " + std::to_string(undoInReverse));
        mOpen = true;
    }
    void EndNamedTransaction(bool mayContinue) override
    {
        mJournal.push_back("end group " + std::to_string(mayContinue));
        // Closes the group whatever `mayContinue` says, and nothing counts nesting: after two
        // begins, a single end already reports no open transaction.
        mOpen = false;
    }
    void SetNextTransactionName(const std::string&) override {}
    // Leaves mOpen alone, so BeginNamedTransaction is the one call that opens a group.
    void MarkNamedTransactionOpen() override {}
    void TouchLastChangeTime() override {}
    bool IsNamedTransactionOpen() const override { return mOpen; }
    bool HasPendingTransactionName() const override { return false; }
    bool WouldStartNewTransaction() const override { return true; }
    void SetUndoOrder(bool) override {}
    // Listeners are not kept, so code that waits for a notification from this history gets none.
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}

    Journal mJournal;
    bool mOpen = false;
};

class UndoPresetManager : public IPresetManager
{
public:
    // Points at a member, so it is valid only as long as this manager, and the caller must not
    // delete it.
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    bool IsLoadingOrRestoring() const override { return mBusy; }
    GroupRecordingUndo mUndo;
    // Set by a test to make the manager report that a preset is being loaded or restored.
    bool mBusy = false;
};

// Three inputs on parameters 200..202 (five items; item0 is "not connected"), four outputs on
// item1..item4. The output count leaves item4 without a slot. The socket numbers do not follow
// the parameters: "In 1" is bound to the third parameter.
inline const std::string kSockets =
    "<cableinput title=\"C In 1\" x=\"20\" y=\"20\" w=\"20\" h=\"20\" param=\"202\" none-index=\"0\" bypass-index=\"3\"/>"
    "<cableinput title=\"C In 2\" x=\"20\" y=\"90\" w=\"20\" h=\"20\" param=\"200\"/>"
    "<cableinput title=\"C In 3\" x=\"20\" y=\"160\" w=\"20\" h=\"20\" param=\"201\"/>"
    "<cableoutput title=\"C Out 1\" x=\"360\" y=\"20\" w=\"20\" h=\"20\" out-target=\"item1\" cable-color=\"#FFFF0000\"/>"
    "<cableoutput title=\"C Out 2\" x=\"360\" y=\"90\" w=\"20\" h=\"20\" out-target=\"item2\" cable-color=\"#FF00FF00\"/>"
    "<cableoutput title=\"C Out 3\" x=\"360\" y=\"160\" w=\"20\" h=\"20\" out-target=\"item3\" cable-color=\"#FF0000FF\"/>"
    "<cableoutput title=\"C Out 4\" x=\"200\" y=\"160\" w=\"20\" h=\"20\" out-target=\"item4\"/>";
inline const std::string kParams =
    "<multiple_params param=\"200\"/><multiple_params param=\"201\"/><multiple_params param=\"202\"/>";
// The orders are zero-based indices joined by underscores: "0_1" takes two of the three inputs,
// and "1_2_3" leaves out the first output. "Skipped" has no order at all.
inline const std::string kMenus = "<input-submenu title=\"Pair\" display-order=\"0_1\"/>"
                           "<input-submenu title=\"All\" display-order=\"0_1_2\"/>"
                           "<input-submenu title=\"Skipped\"/>"
                           "<output-submenu title=\"Sources\" display-order=\"1_2_3\"/>";

// Both arguments are pasted in unescaped, so they have to be well-formed XML already.
inline std::string Document(const std::string& managerAttributes, const std::string& children)
{
    return "<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\"><cablemanager title=\"C\" x=\"0\" y=\"0\" "
           "w=\"400\" h=\"200\" " +
           managerAttributes + ">" + children + "</cablemanager></components></rootnode>";
}

/// The whole fixture: the sockets above, the three parameters and `extra` (the menus by default).
inline std::string FixtureDocument(const std::string& extra = kMenus)
{
    // `extra` replaces the default menus rather than adding to them: an empty string gives a
    // document without submenus, and a test that wants both passes kMenus plus its own elements.
    // The parameters and sockets are present either way.
    return Document("nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"0\" gravity=\"400\"", kParams + extra + kSockets);
}

} // namespace Corvane::JuceCorvaneLib::test
