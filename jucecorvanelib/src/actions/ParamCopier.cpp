/*
 * Copies normalised values or bytes from parameter blocks into a clipboard and writes them back to
 * other blocks. Create checks the layout, BindingIds expands it into the bound id list, and IdAt
 * turns a block and an offset into an id of that list. Copy and CopyAtIndex restart mFill at 0 and
 * fill the clipboard through CopyBlock; PasteFrom divides mFill by the block size to learn how
 * many blocks it holds, so blocks are written only after a copy. PasteFirst opens the undo
 * transaction that PasteLast closes, so they belong together in that order.
 */
#include "jucecorvanelib/src/actions/ParamCopier.h"
#include "jucecorvanelib/src/actions/UndoAccess.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/actions/ActionAttributes.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <utility>

namespace Corvane::JuceCorvaneLib
{

using DeclarativeUI::IParameterController;

namespace
{
constexpr const char* kCreateLocation = "Corvane::JuceCorvaneLib::ParamCopier::Create";

void LogIgnoredIndex(const char* slot, int index, int count)
{
    CLog::GetInstance().Log("parameters", CLog::kError, "[Param Copier] : ", slot, " index ", index,
                            " ignored: the copier has ", count, " blocks");
}
} // namespace

// Expands block 0 into selectorCount blocks whose starts lie blockSize + jump ids apart. With two
// selectors, layout {1, 2, 10, 12, 50} and jump 1, the block size is 3 and the result is {1, 2,
// 10, 11, 12, 14, 15, 16, 50}. IdAt and PastePositionItem depend on this order.
std::vector<std::int32_t> ParamCopier::BindingIds(const std::vector<std::int32_t>& layout, int selectorCount,
                                                  int jump)
{
    // The layout is indexed without a check, so the caller must pass selectorCount + 3 entries, as
    // Create ensures.
    const auto count = static_cast<std::size_t>(selectorCount);
    std::vector<std::int32_t> ids(layout.begin(), layout.begin() + selectorCount);
    const std::int64_t first = layout[count];
    const std::int64_t blockSize = static_cast<std::int64_t>(layout[count + 1]) - first + 1;
    for (std::int64_t block = 0; block < selectorCount; ++block)
        for (std::int64_t k = 0; k < blockSize; ++k)
            ids.push_back(static_cast<std::int32_t>(first + block * (blockSize + jump) + k));
    ids.push_back(layout[count + 2]);
    return ids;
}

// The base initialiser reads settings before the member initialiser moves from it; bases are built
// first, so this order holds.
ParamCopier::ParamCopier(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::int32_t>& layout, Settings settings)
    : IViewControlled(generator, BindingIds(layout, settings.selectorCount, settings.jump), nullptr),
      ISmartComponentListener(title), mGenerator(generator), mSettings(std::move(settings))
{
    const auto count = static_cast<std::size_t>(mSettings.selectorCount);
    mBlockSize = layout[count + 1] - layout[count] + 1;
    // Room for every block being selected at once. mFill stays within it because a copy starts at
    // 0 and visits a block at most once.
    const auto entries = static_cast<std::size_t>(mSettings.selectorCount) * static_cast<std::size_t>(mBlockSize);
    if (mSettings.dataMode)
        mData.resize(entries);
    else
        mValues.resize(entries, 0.0f);

    RegisterSignal("CopySignal", &mCopySignal);
    RegisterSignal("PasteSignal", &mPasteSignal);
    RegisterSignal("CopySignalVoid", &mCopySignalVoid);
    RegisterSignal("PasteSignalVoid", &mPasteSignalVoid);
    RegisterSlot<void()>("Copy", [this] { Copy(mSettings.copyAsReset); });
    RegisterSlot<void()>("CopyAsReset", [this] { Copy(true); });
    RegisterSlot<void(int)>("CopyAtIndex", [this](int block) { CopyAtIndex(block, mSettings.copyAsReset); });
    RegisterSlot<void(int)>("CopyAtIndexAsReset", [this](int block) { CopyAtIndex(block, true); });
    RegisterSlot<void()>("Paste", [this] { Paste(); });
    RegisterSlot<void(int)>("PasteAtIndex", [this](int start) { PasteAtIndex(start); });
    RegisterSlot<void()>("PasteFirst", [this] { PasteFirst(); });
    RegisterSlot<void()>("PasteLast", [this] { PasteLast(); });
}

ParamCopier* ParamCopier::Create(const XmlNode* element, const std::string& title, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParametersAttributes parameters = GetParametersAttributes(element, title, shared, "param");
    const ActionAttributes attributes(element, shared);
    Settings settings;
    settings.selectorCount = attributes.PlainInt("selectors_count", 0);
    settings.jump = attributes.PlainInt("jump", 0);
    settings.dataMode = attributes.PlainInt("is_data", 0) == 1;
    settings.copyAsReset = attributes.PlainInt("reset", 0) == 1;
    settings.pasteInSelected = attributes.PlainInt("paste-in-selected", 0) == 1;
    settings.notEmpty = attributes.PlainInt("not-empty", 0) == 1;
    settings.transactionName = attributes.RawText("transaction_name");

    const std::vector<std::int32_t>& layout = parameters.mParamIds;
    // Four selectors need seven ids. The indexing below and in the constructor relies on this
    // check.
    if (settings.selectorCount < 0 || layout.size() != static_cast<std::size_t>(settings.selectorCount) + 3)
        throw CException("[ParamCopier] invalid number of parameters :" + std::to_string(layout.size()),
                         kCreateLocation, __LINE__);
    const auto count = static_cast<std::size_t>(settings.selectorCount);
    // A block of no parameter would divide the clipboard by zero (or size it below zero). A jump
    // below zero only makes the blocks overlap.
    if (layout[count + 1] < layout[count])
        throw CException("[ParamCopier] invalid block: first id " + std::to_string(layout[count]) + ", last id " +
                             std::to_string(layout[count + 1]) + ", jump " + std::to_string(settings.jump),
                         kCreateLocation, __LINE__);
    return new ParamCopier(title, shared.mParameterControllerGenerator, layout, std::move(settings));
}

std::int32_t ParamCopier::IdAt(int block, int k)
{
    // Continuing the example at BindingIds, block 1 with k 0 is entry 2 + 1 * 3 + 0 = 5, which is
    // id 14.
    return GetParamIdFromIdx(mSettings.selectorCount + block * mBlockSize + k);
}

bool ParamCopier::IsSelected(int block, bool exactlyOne)
{
    // The selector of block n is entry n. A value of 0.5 counts as selected for pasting but not
    // for copying, which asks for exactly 1.
    const float value = GetParameterControllerAt(block).GetNormalizedValue();
    return exactlyOne ? value == 1.0f : value != 0.0f;
}

int ParamCopier::PastePositionItem()
{
    return GetParameterControllerAt(static_cast<int>(GetEntries().size()) - 1).GetItemIndex();
}

bool ParamCopier::CopyBlock(int block, bool asReset, bool emitVoid)
{
    for (int k = 0; k < mBlockSize; ++k)
    {
        IParameterController& controller = GetParameterController(IdAt(block, k));
        const auto entry = static_cast<std::size_t>(mFill);
        if (mSettings.dataMode)
        {
            // A parameter of the wrong kind ends the copy before any signal is sent. After
            // CopyAtIndex this leaves less than one whole block, which the pastes treat as nothing
            // copied.
            if (!controller.IsData())
                return false;
            const std::span<const std::uint8_t> bytes = controller.GetDataView();
            if (bytes.size() > kMaxEntrySize)
            {
                CLog::GetInstance().Log("parameters", CLog::kError,
                                        "[Param Copier] : param data is bigger than max allowed : ", bytes.size());
                return false;
            }
            mData[entry].assign(bytes.begin(), bytes.end());
        }
        else
        {
            if (controller.IsData())
                return false;
            // A parameter that cannot reset gives its current value even in reset mode. Data mode
            // does not look at asReset.
            mValues[entry] = asReset && controller.CanReset() ? controller.GetDefaultValue()
                                                              : controller.GetNormalizedValue();
        }
        ++mFill;
    }
    mCopySignal(block);
    if (emitVoid)
        mCopySignalVoid();
    return true;
}

void ParamCopier::Copy(bool asReset)
{
    // The earlier clipboard is given up even when no block is selected. Selected blocks are
    // packed: blocks 0 and 2 become clipboard blocks 0 and 1.
    mFill = 0;
    for (int block = 0; block < mSettings.selectorCount; ++block)
        if (IsSelected(block, true))
            CopyBlock(block, asReset, false);
    mCopySignalVoid();
}

void ParamCopier::CopyAtIndex(int block, bool asReset)
{
    // A bad index returns before mFill is touched, so the earlier clipboard can still be pasted.
    if (block < 0 || block >= mSettings.selectorCount)
    {
        LogIgnoredIndex("CopyAtIndex", block, mSettings.selectorCount);
        return;
    }
    mFill = 0;
    CopyBlock(block, asReset, true);
}

void ParamCopier::WriteBlock(int block, int fromBlock)
{
    for (int k = 0; k < mBlockSize; ++k)
    {
        const std::int32_t id = IdAt(block, k);
        const auto entry = static_cast<std::size_t>(fromBlock * mBlockSize + k);
        if (mSettings.dataMode)
            GetPressEditScope().Edit(id, [&] { GetParameterController(id).SetData(mData[entry], true); });
        else
            GetPressEditScope().SetParamValue(id, mValues[entry], true);
    }
    mPasteSignal(block);
}

void ParamCopier::PasteFrom(int start, bool emitVoid)
{
    // Counts whole blocks only: 7 entries with a block size of 3 make 2.
    const int copied = mBlockSize > 0 ? mFill / mBlockSize : 0;
    for (int block = 0; block < mSettings.selectorCount; ++block)
    {
        // In this mode start plays no part: each selected block receives clipboard block 0.
        if (mSettings.pasteInSelected)
        {
            // Nothing copied: the empty clipboard is not pasted.
            if (copied > 0 && IsSelected(block, false))
                WriteBlock(block, 0);
            continue;
        }
        if (block < start)
            continue;
        // Two copied blocks pasted from block 1 fill blocks 1 and 2; whatever would go past the
        // last block is dropped by the loop bound.
        if (block >= start + copied)
            break;
        WriteBlock(block, block - start);
    }
    if (emitVoid)
        mPasteSignalVoid();
}

void ParamCopier::Paste()
{
    // Without a whole block this leaves before the void signal, whereas PasteAtIndex sends it even
    // when nothing was copied.
    if (mFill < mBlockSize || mBlockSize == 0)
        return;
    // Item 3 starts at block 2, or at block 3 with notEmpty.
    PasteFrom(PastePositionItem() - (mSettings.notEmpty ? 0 : 1), false);
    mPasteSignalVoid();
}

void ParamCopier::PasteAtIndex(int start)
{
    if (start < 0 || start >= mSettings.selectorCount)
    {
        LogIgnoredIndex("PasteAtIndex", start, mSettings.selectorCount);
        return;
    }
    PasteFrom(start, true);
}

void ParamCopier::PasteFirst()
{
    if (IUndoSystem* undo = FindUndoSystem(mGenerator))
    {
        // The first '@' becomes the target block counted from 1: item 2 gives "2", or "3" with
        // notEmpty. Any later '@' stays as it is.
        std::string description = mSettings.transactionName;
        if (description.empty())
            description = GetListenerName();
        else if (const std::size_t at = description.find('@'); at != std::string::npos)
            description.replace(at, 1, std::to_string(PastePositionItem() + (mSettings.notEmpty ? 1 : 0)));
        // Opened before the paste so that its edits fall inside the transaction. With no undo
        // system the paste still runs.
        undo->BeginNamedTransaction(description, true);
    }
    Paste();
}

void ParamCopier::PasteLast()
{
    // Pastes first, so that these edits too are inside the transaction when it ends.
    Paste();
    if (IUndoSystem* undo = FindUndoSystem(mGenerator))
        undo->EndNamedTransaction(false);
}

} // namespace Corvane::JuceCorvaneLib
