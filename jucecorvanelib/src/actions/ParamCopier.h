#pragma once

// The "param_copier" action: a GUI with S identical blocks of parameters, each with its own
// selection toggle, copies one block or every selected block to the action's clipboard and
// pastes them back from a block on, or into every selected block. Values are copied as
// normalised values or, in data mode, as bytes. "PasteFirst" and "PasteLast" group the pastes
// between them into one undo step. The clipboard lives as long as the GUI. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class IUndoSystem;

class ParamCopier : public DeclarativeUI::IViewControlled,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    /// The largest data value one clipboard entry holds.
    static constexpr std::size_t kMaxEntrySize = 1280;

    struct Settings
    {
        int selectorCount = 0;  ///< "selectors_count": S
        int jump = 0;           ///< ids between the end of one block and the start of the next
        bool dataMode = false;  ///< "is_data"
        bool copyAsReset = false;     ///< "reset"
        bool pasteInSelected = false; ///< "paste-in-selected"
        bool notEmpty = false;        ///< "not-empty": item 0 of the paste position names block 0
        std::string transactionName;  ///< "transaction_name"
    };

    /// `layout`: the S selectors, the first and last id of block 0, the paste-position parameter.
    ParamCopier(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<std::int32_t>& layout, Settings settings);

    static ParamCopier* Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared);

    /// The copier's parameter list, in binding order: selectors, the blocks, the paste position.
    static std::vector<std::int32_t> BindingIds(const std::vector<std::int32_t>& layout, int selectorCount, int jump);

    void UpdateViewFromModel(std::int32_t) override {}

    void Copy(bool asReset);
    void CopyAtIndex(int block, bool asReset);
    void Paste();
    void PasteAtIndex(int start);
    void PasteFirst();
    void PasteLast();

    int GetBlockSize() const noexcept { return mBlockSize; }
    int GetFill() const noexcept { return mFill; }

private:
    std::int32_t IdAt(int block, int k);
    bool IsSelected(int block, bool exactlyOne);
    /// Copies one block into the clipboard from entry mFill on; false when it stopped.
    bool CopyBlock(int block, bool asReset, bool emitVoid);
    void PasteFrom(int start, bool emitVoid);
    void WriteBlock(int block, int fromBlock);
    int PastePositionItem();

    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    Settings mSettings;
    int mBlockSize = 0;
    int mFill = 0;
    std::vector<float> mValues;
    std::vector<std::vector<std::uint8_t>> mData;
    boost::signals2::signal<void(int)> mCopySignal;
    boost::signals2::signal<void(int)> mPasteSignal;
    boost::signals2::signal<void()> mCopySignalVoid;
    boost::signals2::signal<void()> mPasteSignalVoid;
};

} // namespace Corvane::JuceCorvaneLib
