/*
 * Builds the preset menus and turns the id of a chosen item back into the preset and part behind
 * it. A build empties mEntries, takes the instrument and mode filter from the edited preset, then
 * works down through packs and types to presets, where an entry is appended for each item added.
 * Presets, packs and types come from the browser controller, which is looked up at each step
 * rather than kept. mCurrent supplies the ticks and takes over the chosen entry afterwards. All
 * submenus share mEntries, so a second build changes what the ids of an open menu mean.
 */
#include "jucecorvanelib/src/PresetBrowserViews/PresetPopupMenu.h"

#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "basictools/log/CTiming.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Preset/PresetTaxonomy.h"
#include "jucecorvanelib/src/PresetBrowser/PresetBrowserController.h"
#include "jucecorvanelib/src/PresetManager/BrowserControllerError.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Corvane::JuceCorvaneLib
{
namespace
{

// Pack kind without restriction: BuildPackMenu passes 0 for factory packs and 1 for user packs
// instead.
constexpr std::int32_t kAnyPackKind = 2;
constexpr int kMaxColumns = 5;

/// One of its items has a submenu holding an active item, or is an enabled plain item
/// (separators count).
bool HoldsActiveItem(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.subMenu != nullptr ? HoldsActiveItem(*item.subMenu) : item.isEnabled)
            return true;
    }
    return false;
}

// The caller has already built `menu`, and so appended its entries, when this decides to drop it.
// Ids left without an item are simply never chosen, since later ids go on from the size of
// mEntries.
void AddSubMenuIfActive(juce::PopupMenu& parent, const std::string& name, const juce::PopupMenu& menu, bool ticked)
{
    if (HoldsActiveItem(menu))
        parent.addSubMenu(Utf8ToJuce(name), menu, true, nullptr, ticked);
}

struct TypeRow
{
    bool ticked = false;
    std::string subtype;
    std::string type;
    std::string label;
};

} // namespace

PresetPopupMenu::PresetPopupMenu(IPresetManager* presetManager, std::int32_t mode, bool displayMultiChild)
    : mPresetManager(presetManager), mMode(mode), mDisplayMultiChild(displayMultiChild)
{
    if (mPresetManager != nullptr)
        mPresetManager->AddListener(this);
}

PresetPopupMenu::~PresetPopupMenu()
{
    // Uses the public mPresetManager as it stands now: it must still be the manager registered
    // with in the constructor, and still alive.
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

PresetBrowserController& PresetPopupMenu::GetController() const
{
    auto* controller = mPresetManager != nullptr
                           ? dynamic_cast<PresetBrowserController*>(mPresetManager->FindPresetBrowserController())
                           : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kNoBrowserControllerText);
    return *controller;
}

// A container preset is made of parts, so the instrument is taken from the part being edited: slot
// 3 reads parts[2]. Slot 0, or a slot beyond the stored parts, keeps the container's own identity.
// Without a manager the previous values stay.
void PresetPopupMenu::ChooseInstrument()
{
    if (mPresetManager == nullptr)
        return;
    const PresetData& edited = mPresetManager->GetEditedPreset();
    const PresetDataId* id = &edited.id;
    const std::int32_t slot = mPresetManager->GetCurrentSlot();
    const bool container = IsContainerInstrument(id->instrumentId);
    if (container && slot >= 1 && static_cast<std::size_t>(slot) <= edited.parts.size())
        id = &edited.parts[static_cast<std::size_t>(slot) - 1];
    const std::int32_t instrument = id->instrumentId;
    mInstrument = instrument != 0 ? instrument : static_cast<std::int32_t>(kInstrumentCount);
    mModeFilter = instrument == kMultiVoiceTenInstrumentId ? 1 : 2;
}

juce::PopupMenu PresetPopupMenu::BuildMenu(int kind)
{
    // Cleared before GetController can throw, and so that the first entry of this build gets id 1
    // again.
    mEntries.clear();
    ChooseInstrument();
    if (kind == kByPack)
        return BuildPackMenu();
    if (kind == kByType)
        return BuildTypeMenu({}, kAnyPackKind);
    return {};
}

int PresetPopupMenu::ShowPopupMenu(int kind, bool show, juce::Component* owner, ChoiceCallback done)
{
    const juce::PopupMenu menu = BuildMenu(kind);
    if (!show)
        return -1;
    if (owner == nullptr)
        owner = mTargetComponent;
    juce::PopupMenu::Options options;
    if (mTargetComponent != nullptr)
        options = options.withTargetComponent(mTargetComponent)
                      .withMinimumWidth(mTargetComponent->getWidth())
                      .withMaximumNumColumns(kMaxColumns);
    // Without a target the menu opens at the mouse position; the owner only bounds the
    // lifetime of the choice.
    MenuRunner::Show(
        menu,
        [this, alive = std::weak_ptr<const bool>(mAlive), hasOwner = owner != nullptr,
         ownerAlive = juce::Component::SafePointer<juce::Component>(owner), done = std::move(done)](int result) {
            // `alive` is tested first because `this` may be gone by now. hasOwner tells a deleted
            // owner, whose SafePointer has turned null, from a call made without an owner, whose
            // choice still counts.
            if (alive.expired() || (hasOwner && ownerAlive == nullptr))
                return;
            const int chosen = ApplyChoice(result);
            if (done)
                done(chosen);
        },
        options);
    return 0;
}

int PresetPopupMenu::ApplyChoice(int result)
{
    if (result <= 0)
        return result;
    // OnPresetListChanged clears mEntries, so an id that was good when the menu was built may lie
    // beyond the list. With 3 entries, id 3 gives entry 2, while id 4 gives 0 and leaves mCurrent
    // alone.
    if (static_cast<std::size_t>(result) > mEntries.size())
    {
        CLOG_AT("gui", CLog::kError, LogDetail::BaseName(__FILE__), __LINE__, "ShowPopupMenu",
                "could not find the preset from index ", result);
        return 0;
    }
    mCurrent = mEntries[static_cast<std::size_t>(result) - 1];
    CLog::GetInstance().Log("gui", CLog::kNotice, "presetselected on popupmenu : Name [ ", mCurrent.id.name,
                            " ] - Pack [ ", mCurrent.id.pack, " ] - Idx [ ", mCurrent.part, " ]");
    return result;
}

bool PresetPopupMenu::IsCurrent(const PresetDataId& id) const
{
    return id.type == mCurrent.id.type && id.name == mCurrent.id.name && id.pack == mCurrent.id.pack;
}

juce::PopupMenu PresetPopupMenu::BuildPackMenu()
{
    CTiming timing("Popup Menu : Pack", CLog::kInfo, "timing");
    PresetBrowserController& controller = GetController();
    const std::vector<std::string> factory = controller.GetFilteredPackNames(0, mModeFilter, mInstrument);
    const std::vector<std::string> user = controller.GetFilteredPackNames(1, mModeFilter, mInstrument);

    juce::PopupMenu menu;
    // Each BuildTypeMenu call goes on appending to the same mEntries, so a preset listed here and
    // again under its own pack has two ids, each with its own entry.
    AddSubMenuIfActive(menu, "All Packs", BuildTypeMenu({}, kAnyPackKind), false);
    menu.addSeparator();
    // isFactory is part of the test so that, when a factory and a user pack share a name, only the
    // one of the current preset's kind is ticked.
    for (const std::string& pack : factory)
        AddSubMenuIfActive(menu, pack, BuildTypeMenu(pack, 0), pack == mCurrent.id.pack && mCurrent.id.isFactory);
    menu.addSeparator();
    for (const std::string& pack : user)
        AddSubMenuIfActive(menu, pack, BuildTypeMenu(pack, 1), pack == mCurrent.id.pack && !mCurrent.id.isFactory);
    return menu;
}

juce::PopupMenu PresetPopupMenu::BuildTypeMenu(const std::string& pack, std::int32_t packKind)
{
    CTiming timing("Popup Menu : Types", CLog::kInfo, "timing");
    PresetBrowserController& controller = GetController();
    std::vector<std::string> types = controller.GetTypeNames(mModeFilter, pack, packKind, mInstrument);
    const std::vector<std::string> typeSelection = controller.types.GetSelectedNames();
    const std::vector<std::string> subtypeSelection = controller.subtypes.GetSelectedNames();
    const std::int32_t browsingMode = controller.GetModel().browsingMode;
    // Set before the first submenu is added, because a filtered browser takes the tick away from
    // All Presets and the type rows and gives it to the Filter section.
    mFiltered = browsingMode == 2 || browsingMode == 1 || controller.HasActiveFilters();

    juce::PopupMenu menu;
    AddSubMenuIfActive(menu, "All Presets", AddPresetsToMenu(pack, packKind, {}, {}, {}),
                       typeSelection.empty() && !mFiltered);
    // JUCE ignores a separator at the top of an empty menu or right after another one, so a menu
    // with nothing to list stays empty and AddSubMenuIfActive can drop it.
    menu.addSeparator();
    if (mShowFilterSection)
        AddSubMenuIfActive(menu, "Filter", AddBrowserResults(), mFiltered);
    menu.addSeparator();

    if (mCategories.empty())
    {
        const TypeSubtypeMap& table = TypeSubtypesFor(mInstrument);
        std::vector<TypeRow> rows;
        if (mShowSubtypes)
        {
            for (const std::string& type : types)
                if (const auto found = table.find(type); found != table.end())
                    for (const std::string& subtype : found->second)
                        rows.push_back({!mFiltered && !subtypeSelection.empty() && subtype == mCurrent.id.subtype,
                                        subtype, type, subtype});
        }
        else
        {
            // Types named in mSubtypeTypes are replaced by their subtypes. If Bass and Lead are
            // available and only Bass is named, the rows are the subtypes of Bass, then Lead
            // itself. A type missing from the table is skipped here and so keeps its plain row
            // below.
            for (const std::string& type : mSubtypeTypes)
            {
                const auto listed = std::find(types.begin(), types.end(), type);
                const auto found = table.find(type);
                if (listed == types.end() || found == table.end())
                    continue;
                for (const std::string& subtype : found->second)
                    rows.push_back({!mFiltered && !typeSelection.empty() && subtype == mCurrent.id.subtype, subtype,
                                    type, subtype});
                types.erase(listed);
            }
            for (const std::string& type : types)
                rows.push_back({!mFiltered && !typeSelection.empty() && type == mCurrent.id.type, {}, type, type});
        }
        // Labels compare byte by byte, so capitals come before small letters; rows with equal
        // labels may land in either order.
        if (!mPreserveTypeOrder)
            std::sort(rows.begin(), rows.end(), [](const TypeRow& a, const TypeRow& b) { return a.label < b.label; });
        for (const TypeRow& row : rows)
            AddSubMenuIfActive(menu, row.label, AddPresetsToMenu(pack, packKind, row.type, row.subtype, {}),
                               row.ticked);
        return menu;
    }

    // Configured categories take the place of the type rows: presets are then queried by
    // characteristics, with type and subtype left empty.
    for (const PresetCategory& category : mCategories)
    {
        const std::vector<std::string> characs = SplitString(category.name, "+");
        juce::PopupMenu categoryMenu;
        if (category.values.empty())
            categoryMenu = AddPresetsToMenu(pack, packKind, {}, {}, characs);
        else
        {
            AddSubMenuIfActive(categoryMenu, "All Presets", AddPresetsToMenu(pack, packKind, {}, {}, characs),
                               typeSelection.empty());
            for (const std::string& value : category.values)
            {
                // The category's characteristics are added to those of the value: Soft+Slow in the
                // category Dark+Warm asks for Soft, Slow, Dark and Warm, under the label "Soft
                // Slow".
                std::vector<std::string> list = SplitString(value, "+");
                list.insert(list.end(), characs.begin(), characs.end());
                AddSubMenuIfActive(categoryMenu, ReplaceAll(value, "+", " "),
                                   AddPresetsToMenu(pack, packKind, {}, {}, list), false);
            }
        }
        AddSubMenuIfActive(menu, ReplaceAll(category.name, "+", " "), categoryMenu, false);
    }
    return menu;
}

juce::PopupMenu PresetPopupMenu::AddPresetsToMenu(const std::string& pack, std::int32_t packKind,
                                                  const std::string& type, const std::string& subtype,
                                                  const std::vector<std::string>& characteristics)
{
    PresetBrowserController& controller = GetController();
    const bool filtered = !pack.empty() || packKind != kAnyPackKind || !type.empty() || !subtype.empty() ||
                          !characteristics.empty();
    std::vector<PresetDataId> presets =
        filtered ? controller.GetPresetsByTypesAndPacks(mModeFilter, pack, packKind, type, mInstrument, subtype,
                                                        characteristics, true)
                 : controller.GetPresets(mModeFilter, mInstrument);
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [](const PresetDataId& p) { return p.playlistPreset != 0; }),
                  presets.end());

    const std::uint32_t slotCount = GetInstrumentSlotCount(static_cast<std::uint32_t>(mInstrument));
    // An estimate made while no entry exists yet: 200 presets and 4 slots reserve 800 entries, and
    // an instrument without slots counts as 1. Later lists let the vector grow.
    if (mEntries.empty())
        mEntries.reserve(presets.size() * std::max<std::uint32_t>(slotCount, 1));

    juce::PopupMenu menu;
    for (const PresetDataId& preset : presets)
    {
        if (preset.name.empty())
        {
            // An unnamed preset gets an entry but no item, so its id stays unused and the next
            // entry takes the following one.
            mEntries.push_back({preset, 0});
            continue;
        }
        if (mMode != 0 || preset.mode != 1)
        {
            mEntries.push_back({preset, 0});
            // The id is the size after the append, so the first is 1 and none is 0, the value JUCE
            // returns for a dismissed menu.
            menu.addItem(static_cast<int>(mEntries.size()), Utf8ToJuce(preset.name), true, IsCurrent(preset));
            continue;
        }
        if (!mDisplayMultiChild)
            continue;
        juce::PopupMenu parts;
        const bool currentName = preset.name == mCurrent.id.name;
        // The parts offered are the slots of mInstrument: with 4 slots the preset takes four
        // entries, parts 0 to 3, each with its own id.
        for (std::uint32_t part = 0; part < slotCount; ++part)
        {
            const auto index = static_cast<std::int32_t>(part);
            mEntries.push_back({preset, index});
            parts.addItem(static_cast<int>(mEntries.size()),
                          Utf8ToJuce(GetSlotName(index, static_cast<std::uint32_t>(mInstrument)).displayName), true,
                          currentName && index == mCurrent.part);
        }
        menu.addSubMenu(Utf8ToJuce(preset.name), parts, true, nullptr, currentName);
    }
    return menu;
}

juce::PopupMenu PresetPopupMenu::AddBrowserResults()
{
    juce::PopupMenu menu;
    for (const ResultRow& row : GetController().GetModel().results)
    {
        // Appended before the name is tested, as in AddPresetsToMenu, so that ids and entries stay
        // in step when a row has no name.
        mEntries.push_back({row.preset, -1});
        if (!row.preset.name.empty())
            menu.addItem(static_cast<int>(mEntries.size()), Utf8ToJuce(row.preset.name), true, IsCurrent(row.preset));
    }
    return menu;
}

void PresetPopupMenu::Configure(bool showSubtypes, const std::string& categorySpec, bool preserveTypeOrder)
{
    mShowSubtypes = showSubtypes;
    mPreserveTypeOrder = preserveTypeOrder;
    // Old sections go first, so an empty specification brings back the plain type rows. The change
    // shows at the next build.
    mCategories.clear();
    const std::vector<std::string> pieces = SplitString(categorySpec, "|");
    // The defaults must be known before the sections are read: in "Dark;Warm[Soft|Lead;Pad" the
    // section Dark gets Lead and Pad, while Warm gets only Soft.
    std::vector<std::string> defaults;
    if (pieces.size() >= 2)
        defaults = SplitString(pieces[1], ";");
    if (pieces.empty())
        return;
    for (const std::string& item : SplitString(pieces[0], ";"))
    {
        std::vector<std::string> parts = SplitString(item, "[");
        if (parts.empty())
            continue;
        PresetCategory category{parts.front(), {}};
        // Looks for the bracket itself rather than counting parts, so a section written with a
        // bracket but no values does not fall back on the defaults.
        if (item.find('[') == std::string::npos)
            category.values = defaults;
        else
            category.values.assign(parts.begin() + 1, parts.end());
        mCategories.push_back(std::move(category));
    }
}

} // namespace Corvane::JuceCorvaneLib
