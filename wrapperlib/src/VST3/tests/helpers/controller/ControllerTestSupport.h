#pragma once

// What the controller tests that play the host share: the product's data files in a folder of
// the test's own, a host application with a chosen name, and controllers released the way a
// host releases them.

#include "helpers/controller/ShippedResource.h"
#include "helpers/mixer/FakeLibrary.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/CorvaneProcessor/Manager/PlugInsManager.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "basictools/library/MultiThreadLoader.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if defined(HAMMERCORE_LIBRARY)
namespace Corvane::WrapperLib::ControllerTesting
{

/// Runs `work` on a thread of its own; false when it did not end within the time-out.
template <typename Work> bool FinishesWithin(std::chrono::seconds timeout, Work work)
{
    auto done = std::async(std::launch::async, std::move(work));
    return done.wait_for(timeout) == std::future_status::ready;
}

/// A stream holding `bytes`, positioned at their start.
struct BytesStream : Steinberg::MemoryStream
{
    explicit BytesStream(const std::string& bytes)
    {
        Steinberg::int32 written = 0;
        write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), &written);
        seek(0, kIBSeekSet, nullptr);
    }
    std::string Bytes() const { return std::string(getData(), static_cast<size_t>(getSize())); }
};
using namespace Corvane;
using namespace Corvane::WrapperLib;

/// The product's data files in a folder of the test's own (the controller writes "tmp" there),
/// shared by every case of the program. A program that includes ProductTreeRestorer.h restores
/// it after each case (`Restore`); the description is read again only when a case changed it.
class ProductTree
{
public:
    static ProductTree& Get()
    {
        static ProductTree tree;
        return tree;
    }
    const TempTree& Tree() const { return mTree; }
    std::string Folder() const { return mTree.Root() + "/"; }

private:
    ProductTree()
    {
        // What the controller writes (the accessibility state, the presets root) goes to the
        // test's own tree; the known folders follow the variable whenever it is set.
        setenv(platform::kKnownFoldersRootVariable, mTree.MakeDir("known").c_str(), 1);
        for (const char* name : {"strikefront.xml", "strikefront_actions.xml"})
            std::filesystem::copy_file(std::string(TESSARO_RESOURCES_DIR) + "/" + name, mTree.Path(name));
        Corvane::WrapperLib::MixerTesting::AddLibraryFolder(HAMMERCORE_LIBRARY);
        Resources::GetInstance().AddNewResourcesPath(Folder());
        const ProcessorDescriptors& records = ProcessorDescriptors::GetInstance();
        for (size_t i = 0; i < records.GetCount(); ++i)
            mRecordsBeforeRead.push_back(records.GetByIndex(i));
        mBeforeCase = Files();
        sMade = true;
    }

    using FileMap = std::map<std::string, std::string>;
    /// Every file of the tree (the known folders' included) by its path, with its bytes.
    FileMap Files() const
    {
        FileMap files;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mTree.Root(), ignored))
            if (entry.is_regular_file(ignored))
                files.emplace(entry.path().string(), FileText(entry.path().string()));
        return files;
    }

public:
    /// Makes the next controller read the description again (a case changed it): the loader
    /// forgets the file, the product's table starts empty and the processor records are those
    /// from before the first read. The replaced tables stay alive for what still points at them.
    void ForgetDescription()
    {
        MultiThreadLoader::Forget(mTree.Path("strikefront.xml"));
        mOldTables.push_back(InstrumentParamDescArray::GetInstance().Exchange(
            BaseController::kProductInstrumentId, std::make_unique<InstrumentParamDesc>()));
        ProcessorDescriptors::DestroyInstance();
        for (const ProcessorDescriptor& record : mRecordsBeforeRead)
            ProcessorDescriptors::GetInstance().Add(record.mType, record.mName, record.mIsMain);
    }
    /// What the tree holds as a case starts (a suite's or the program's set-up included).
    void RememberBeforeCase() { mBeforeCase = Files(); }
    /// Puts the tree back as it was when the case started, so that no case sees what an earlier
    /// one left: files the case or the controller made go, changed or removed ones come back,
    /// and a changed description is read anew by the next controller.
    void Restore()
    {
        namespace fs = std::filesystem;
        const std::string description = mTree.Path("strikefront.xml");
        const FileMap now = Files();
        const auto before = mBeforeCase.find(description);
        const auto after = now.find(description);
        const bool descriptionChanged = (before == mBeforeCase.end()) != (after == now.end()) ||
                                        (before != mBeforeCase.end() && before->second != after->second);
        std::error_code ignored;
        for (const auto& [path, bytes] : now)
            if (!mBeforeCase.contains(path))
                fs::remove(path, ignored);
        for (const auto& [path, bytes] : mBeforeCase)
            if (const auto found = now.find(path); found == now.end() || found->second != bytes)
            {
                fs::create_directories(fs::path(path).parent_path(), ignored);
                std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            }
        if (descriptionChanged)
            ForgetDescription();
    }
    /// Whether a case of this process has made the tree (restoring never makes it).
    static bool WasMade() { return sMade; }

private:
    inline static bool sMade = false;
    TempTree mTree;
    FileMap mBeforeCase;
    std::vector<ProcessorDescriptor> mRecordsBeforeRead;
    std::vector<std::unique_ptr<InstrumentParamDesc>> mOldTables;
};

/// A host application with a name of the test's choice.
class NamedHost : public Steinberg::Vst::HostApplication
{
public:
    explicit NamedHost(std::u16string name) : mName(std::move(name)) {}
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        for (size_t index = 0; index <= mName.size(); ++index)
            name[index] = index < mName.size() ? static_cast<Steinberg::Vst::TChar>(mName[index]) : 0;
        return Steinberg::kResultOk;
    }

private:
    std::u16string mName;
};

/// A case that plays the host: the SDK's host application, which is not reference counted, is
/// owned by the case.
class HostedTest : public ::testing::Test
{
protected:
    Steinberg::Vst::HostApplication mHostApplication;
    Steinberg::FUnknown* mHost = &mHostApplication;
};

struct ControllerRelease
{
    void operator()(BaseController* controller) const { controller->release(); }
};
using ControllerPtr = std::unique_ptr<BaseController, ControllerRelease>;

/// A controller that reads the product's files.
inline ControllerPtr MakeController()
{
    ProductTree& tree = ProductTree::Get();
    ControllerPtr controller(new BaseController());
    controller->FindDescriptionFiles("strikefront.so");
    EXPECT_EQ(controller->GetDescriptionPath(), tree.Folder() + "strikefront.xml");
    return controller;
}

/// Inserts `text` into the product description just after the first `anchor` (before it with
/// `before`); false when the description has no such text.
inline bool InsertIntoProductDescription(const std::string& anchor, const std::string& text, bool before = false)
{
    std::string xml = FileText(ProductTree::Get().Tree().Path("strikefront.xml"));
    const auto at = xml.find(anchor);
    if (at == std::string::npos)
        return false;
    xml.insert(before ? at : at + anchor.size(), text);
    ProductTree::Get().Tree().Touch("strikefront.xml", xml);
    ProductTree::Get().ForgetDescription();
    return true;
}

/// Inserts parameter declarations at the start of the product description's keyboard block;
/// false when the description has no such block.
inline bool AddToProductKeyboardBlock(const std::string& block)
{
    return InsertIntoProductDescription("<block name=\"\" parent_group_name=\"System\" group_name=\"Keyboard\">",
                                        "\n" + block);
}

/// Appends a block of host parameter declarations (seen by the host, unlike the keyboard block's)
/// to the product description's host section; false when the description has none.
inline bool AddToProductHostSection(const std::string& block)
{
    return InsertIntoProductDescription(
        "</vst>", "<block name=\"\" parent_group_name=\"Fixture\" group_name=\"Fixture\">\n" + block + "</block>\n",
        true);
}

/// The id of a parameter of the product's instrument; -1, failing the case, when it has none.
inline ParamId ProductParamId(const std::string& name)
{
    const std::optional<ParamId> index =
        ParameterDescriptors::GetParamIdxFromName(BaseController::kProductInstrumentId, name);
    EXPECT_TRUE(index.has_value()) << name;
    return index.value_or(kInvalidParamId);
}

/// Moves host parameters away from their defaults: the n-th takes base + 0.01 n.
inline void EditHostParams(BaseController& controller, const std::vector<ParamId>& ids, double base)
{
    for (size_t index = 0; index < ids.size(); ++index)
        controller.setParamNormalized(static_cast<Steinberg::Vst::ParamID>(ids[index]),
                                      base + 0.01 * static_cast<double>(index));
}

/// The host values of parameters, by id.
inline std::map<ParamId, double> HostParamValues(BaseController& controller, const std::vector<ParamId>& ids)
{
    std::map<ParamId, double> values;
    for (ParamId id : ids)
        values[id] = controller.getParamNormalized(static_cast<Steinberg::Vst::ParamID>(id));
    return values;
}

/// A second engine of the main processor in the prepared table, set up at the manager's rate,
/// with slot 0 marked for an engine swap (the caller holds the message lock). Its handler.
inline PlugInHandler* PrepareMainEngine(BaseController& controller)
{
    PlugInsManager& manager = *controller.GetPlugInsManager();
    PluginSlot& prepared = manager.GetPreparedSlot(0);
    EXPECT_TRUE(manager.PutProcessorInstanceInSlot(prepared, manager.GetActiveSlot(0).mProcessorId,
                                                   BaseController::kProductInstrumentId));
    manager.SetUpPluginSlot(prepared);
    controller.GetSlotInfo(0).mEngineSwap = true;
    return prepared.mHandler.get();
}

} // namespace Corvane::WrapperLib::ControllerTesting
#endif
