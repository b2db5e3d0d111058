#pragma once

// Where a floating component (a top-level panel, a custom drop-down) sits relative to another
// component, its reference: beside, over or centred on it by an alignment code and paddings, or
// at explicit coordinates. After InitRefPosition the place is kept as fractions of the parent's
// size, so that the owner can re-place the component when the parent is resized.

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SmartComponent;
}
using DeclarativeUI::SShared;

class ReferencePosition
{
public:
    /// The alignment code of an absolute placement.
    static constexpr std::int32_t kAbsolute = 128;

    ReferencePosition() = default;
    ReferencePosition(const ReferencePosition&) = default;
    ReferencePosition& operator=(const ReferencePosition&) = default;
    virtual ~ReferencePosition() = default;

    /// Reads the placement attributes (element, then style; legacy names with a warning).
    void ReadRefAttributes(const XmlNode* element, const XmlNode* style, const std::string& componentName,
                           SShared& shared);
    /// Finds every name of mReferenceNames below `root`; a missing one throws.
    void ResolveReferences(DeclarativeUI::SmartComponent& root);
    /// Places the component relative to its reference and stores the result as fractions of the
    /// parent's size; a place outside the parent throws. Nothing without a reference or parent.
    void InitRefPosition(DeclarativeUI::SmartComponent& component);
    /// x and y in the parent's pixels from the alignment code, clamped into the parent.
    void ComputeAlignedPosition(DeclarativeUI::SmartComponent& component);
    /// x and y in the parent's pixels against the current reference: by the alignment code, or
    /// for an absolute placement the reference's corner with the component just above it.
    /// Nothing without a reference or parent.
    void ComputePosition(DeclarativeUI::SmartComponent& component);

    /// The code of an alignment text ("0": absolute); bad syntax throws.
    static std::int32_t ParseAlignment(const std::string& text);
    /// The code of one token: T, B, L or R, then "O" for outside.
    static std::int32_t ParseAlignmentToken(char letter, char second);

    bool mChangePosition = true;
    std::unordered_map<std::string, DeclarativeUI::SmartComponent*> mReferences;
    std::string mReferenceName;
    std::int32_t mAlignment = kAbsolute;
    std::int32_t mPaddingX = 0;
    std::int32_t mPaddingY = 0;
    float mX = -1.0f;
    float mY = -1.0f;
    std::vector<std::string> mReferenceNames;
    /// Initialised from explicit x and y without an alignment: later placements reuse the
    /// fractions instead of computing them again.
    bool mExplicitPosition = false;

private:
    DeclarativeUI::SmartComponent* FindReference() const;
};

/// A mix-in holding a component's working position.
class ReferencePositionHandler
{
public:
    virtual ~ReferencePositionHandler() = default;

    ReferencePosition& GetReferencePosition() noexcept { return mReferencePosition; }
    const ReferencePosition& GetReferencePosition() const noexcept { return mReferencePosition; }

protected:
    ReferencePosition mReferencePosition;
};

} // namespace Corvane::JuceCorvaneLib
