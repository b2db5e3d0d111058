#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/ParamId.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{

/// How an instrument's sample parameters travel with its presets: the names of the paired
/// sample and processor parameters, the export filters and the user samples folder.
struct SampleExportInfo
{
    std::vector<std::string> mSampleParamNames;
    std::vector<std::string> mProcessorParamNames;
    std::vector<std::string> mIgnoredExportExtensions;
    std::vector<std::string> mIgnoredExportFolders;
    std::vector<std::string> mExportSubfolders; ///< per sample parameter; may be shorter
    std::string mSamplesFolder;                 ///< the user samples folder, '/' separators
    bool mFullInAppExport = false;
};

/// What a "samplesmanager" element declares, with the parameters as ids (for a live manager)
/// or as names (for an export description).
template <typename Id>
struct SampleParamsDeclaration
{
    std::vector<Id> mSampleParams;
    std::vector<Id> mProcessorParams;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mIgnoredExportExtensions;
    std::vector<std::string> mIgnoredExportFolders;
    std::vector<std::string> mExportSubfolders;
    std::string mSamplesFolder;
    bool mFullInAppExport = false;
};

/// One file an exported preset needs: where it is on disk, where it goes in the bundle and the
/// folder a relative record was found in (empty for an absolute record on export).
struct ExportedSampleFile
{
    std::filesystem::path mSource;
    std::filesystem::path mDestination;
    std::filesystem::path mBaseFolder;

    friend bool operator==(const ExportedSampleFile&, const ExportedSampleFile&) = default;
};

/// One file of an imported bundle: its path inside the bundle, rewritten by the placement to
/// its absolute destination, and its content.
struct ImportedSampleFile
{
    std::filesystem::path mPath;
    std::vector<uint8_t> mContent;
};

/// What the collectors use of a preset record: its data parameters by name (the sample records
/// are read and rewritten there), the pack name of its identity and its factory flag.
struct PresetSampleData
{
    std::map<std::string, std::vector<uint8_t>>& mDataParams;
    std::string mPackName;
    bool mIsFactory = false;
};

/// The sample side of preset export, hardware transfer and import: reading an instrument's
/// sample parameter declaration, and collecting or placing the files its presets refer to.
/// Stateless apart from the actions-file reading; runs on the caller's thread. A record whose
/// path is no valid UTF-8 makes a collector throw std::range_error, with the lists and the
/// preset as far as they were filled.
class SampleExportHelper
{
public:
    /// Reads a "samplesmanager" element: the samples folder of `instrumentName`, the
    /// ';'-separated "extension" (constants expanded per item), "ignore-export-ext" and
    /// "ignore-export-folders" lists, "full-inapp-export" (its leading integer above 0), and one
    /// "sample" child per slot with "param" and "processor_param" (constants expanded, then
    /// resolved) and an optional "export-subfolder". A child that is not "sample" throws
    /// CException "[SAMPLES MANAGER] unknown tag name <name>"; one without both names throws
    /// "[SAMPLES MANAGER] missing param id for sample and/or processor path <name>".
    template <typename Id>
    static void GetAllParametersAndExtensions(const XmlNode* node, const SShared& shared,
                                              const std::function<Id(const std::string&)>& resolve,
                                              const std::string& instrumentName, SampleParamsDeclaration<Id>& out);

    /// A reader of an instrument's actions file that finds its sample declaration without
    /// creating any action. `shared` receives the constants of included files.
    SampleExportHelper(SShared& shared, std::string instrumentName);

    /// Handles one root child of an actions file: "samplesmanager" gives a new result (the last
    /// one wins); "xmlfile_actions", while there is no result yet, reads the included file found
    /// by the resource lookup (a file that is not found is logged and skipped; one that cannot
    /// be read or has no "rootnode" throws CException "Node (rootnode) required not defined ").
    /// Anything else is ignored.
    void ReadActionsNode(const XmlNode* node);
    /// ReadActionsNode on every element child of an actions file's root.
    void ReadActionsChildren(const XmlNode* root);

    const std::optional<SampleExportInfo>& GetResult() const noexcept { return mResult; }

    /// Lists the files of the preset's sample records for an export bundle and rewrites each
    /// listed record to its place in the bundle (User/<subfolder>/<pack>/<file>, or the record
    /// itself under "Factory"). Ignored extensions and folders are skipped unless `inApp` and
    /// either full in-app export or a factory file of the preset's pack.
    static void CollectSamplesForExport(PresetSampleData preset, const std::string& prefix,
                                        const SampleExportInfo& info, std::vector<ExportedSampleFile>& files,
                                        bool inApp);
    /// Lists the files to send to the controller keyboard, each once; absolute records are
    /// rewritten to User/<pack>/<file>. A missing samples folder throws the file-system error.
    static void CollectSamplesForHardware(PresetSampleData preset, const std::string& prefix,
                                          const SampleExportInfo& info, std::vector<ExportedSampleFile>& files);
    /// Places the files of an imported bundle: each entry that a record refers to gets its
    /// absolute destination under the samples folder (a numbered name when another file is
    /// there already), or is dropped when an equal or usable file exists; records are rewritten
    /// to match. An entry whose destination would leave the samples folder (an absolute path, or
    /// ".." elements, pack names or subfolders that climb out) is dropped with an error in the
    /// log, so nothing is ever written outside it. Entries no record refers to stay as they are.
    static void PlaceImportedSamples(PresetSampleData preset, const std::string& prefix,
                                     const SampleExportInfo& info, std::vector<ImportedSampleFile>& files);

private:
    SShared& mShared;
    std::string mInstrumentName;
    std::optional<SampleExportInfo> mResult;
};

} // namespace Corvane
