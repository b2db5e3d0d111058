#pragma once

// The store views' fixture over the authored store GUI (tests/data/store_gui.xml): a catalogue of
// four packs, the GUI built by the real builder, its tiles and PNGs of its parts.

#include "jucecorvanelib/src/PresetBrowserViews/EditableButton.h"
#include "jucecorvanelib/src/SoundStore/views/PurchasablePacksFilter.h"
#include "jucecorvanelib/src/SoundStore/views/SoundStore.h"
#include "jucecorvanelib/src/SoundStore/views/tests/helpers/StoreViewsGui.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetSnapshots.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

inline const std::string kStoreData = TESSARO_TEST_DATA_DIR;

inline std::string ReadStoreGui()
{
    std::ifstream in(kStoreData + "/store_gui.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `text` with every `from` replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// `text` without the element that starts with `open` and ends with the first `close` after it.
inline std::string Without(std::string text, const std::string& open, const std::string& close)
{
    const std::size_t start = text.find(open);
    const std::size_t end = start == std::string::npos ? start : text.find(close, start);
    if (end != std::string::npos)
        text.erase(start, end + close.size() - start);
    return text;
}

/// The authored store GUI's fixture: four packs in the catalogue ("Alpha Sounds" discounted, with
/// two parents; "Beta"; "Gamma" free; "Delta" in the cart), their images in tests/data/store_icons.
class AuthoredStoreGui : public StoreViewsGui
{
protected:
    void SetUp() override
    {
        StoreViewsGui::SetUp();
        mRoot.setSize(800, 600);
        // The page's background image is found in the resources folder.
        std::filesystem::copy_file(kStoreData + "/store_background.png",
                                   std::filesystem::path(resources) / "store_background.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<PresetPackInfo> packs;
        const auto add = [&](std::int32_t id, const std::string& name, const std::string& price, const std::string& base) {
            PresetPackInfo pack = Testing::MakePack(id, name);
            pack.mPrice = price;
            pack.mBasePrice = base;
            pack.mIconsFolder = kStoreData + "/store_icons";
            pack.mPresetCount = id == 1 ? 1 : 12;
            pack.mIsNew = id <= 2;
            packs.push_back(pack);
        };
        add(1, "Alpha Sounds", "19.99", "29.99");
        add(2, "Beta", "9.99", "9.99");
        add(3, "Gamma", "0", "0");
        add(4, "Delta", "4.99", "4.99");
        packs[0].mParents = {{21, "Keys One"}, {22, "Keys Two"}};
        packs[2].mIsFree = 1;
        for (PresetPackInfo& pack : packs)
            pack.ComputeHash();
        mStore->UpdatePurchasablePacks(packs);
        mStore->GetModel().GetDatabase().execute(SqlFragment("UPDATE Purchasable_Packs SET in_cart = 1 WHERE product_id = 4"));
    }

    SoundStore& BuildStore(const std::string& document)
    {
        const std::string error = BuildDocument(&manager, document);
        EXPECT_EQ(error, "");
        auto* page = dynamic_cast<SoundStore*>(mBuilder->FindComponent("Sound Store"));
        if (page == nullptr)
            throw std::runtime_error("no store page: " + error);
        return *page;
    }
    PurchasablePacksFilter& Tiles(const std::string& name) { return dynamic_cast<PurchasablePacksFilter&>(Part(name)); }
    static std::vector<std::string> TileNames(PurchasablePacksFilter& tiles)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < tiles.GetItemCount(); ++i)
            names.push_back(tiles.GetItem(i)->GetText());
        return names;
    }
    /// A PNG of the part and its children over the GUI's background colour.
    void Keep(DeclarativeUI::SmartComponent& part, const std::string& name)
    {
        part.setVisible(true);
        juce::Image image(juce::Image::ARGB, std::max(part.getWidth(), 1), std::max(part.getHeight(), 1), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xFF101018u));
        part.paintEntireComponent(g, true);
        KeepWidgetSnapshot(image, name);
    }
};

} // namespace Corvane::JuceCorvaneLib::test
