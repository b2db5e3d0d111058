#pragma once

#include "basictools/xml/XmlTools.h"
#include "wrapperlib/src/Params/IParamAction.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/CorvaneProcessor/SShared.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{

class IParamManager;

/// The action of an "xml_data_loader" element: each item of a discrete source parameter has an
/// algorithm file; when the source changes, the selected file's destination/source pairs become
/// a 48-bit routing matrix written as 6 bytes into the destination data parameter. Each load
/// reads its file again, on the thread that changed the source.
class XMLDataLoader : public IParamAction
{
public:
    static constexpr size_t kMatrixSize = 6;
    static constexpr int kDestinationCount = 8; ///< "dest" ids 0..7
    static constexpr int kSourceCount = 6;      ///< "src" ids 1..6

    using Matrix = std::array<uint8_t, kMatrixSize>;

    /// Reads "src" and "dest" (constants expanded, then resolved) and one "child" per source
    /// item, whose "path" is found with the resource lookup. Errors throw CException: a source
    /// that is not discrete, an unknown child element, a child without "path", a missing
    /// "src" or "dest", and a file count that differs from the source's item count.
    static std::unique_ptr<XMLDataLoader> Create(const XmlNode* node, const ParamNameResolver& resolve,
                                                 IParamManager* controller, const SShared& constants);

    XMLDataLoader(ParamId source, ParamId destination, std::vector<std::string> files, IParamManager* controller);

    /// The matrix of an algorithm file's "rootnode": bit D x 6 + S - 1 for every "dest" D and
    /// "src" S inside it. None (without a log line) when a "dest" or "src" has no "id".
    /// Throws std::invalid_argument for an id that is no decimal number and std::out_of_range
    /// for one outside "dest" 0..7 or "src" 1..6, so no bit beyond the 6 bytes is ever set.
    static std::optional<Matrix> ReadMatrix(const XmlNode* root);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t origin) override;

    const std::vector<std::string>& GetFiles() const noexcept { return mFiles; }

private:
    ParamId mSource;
    ParamId mDestination;
    std::vector<std::string> mFiles; ///< full path of each source item's file
    IParamManager* mController;
    std::vector<uint8_t> mMatrix;
    float mLastValue = -1.0f;
};

} // namespace Corvane
