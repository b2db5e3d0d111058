// A parameter picked in the editor while mapping mode is on: it goes to the source being edited
// or, when that source is shared or there is none, to the selected macro.

#include "helpers/MacroEngineFixture.h"

namespace
{
using namespace Corvane::WrapperLib::MacroEngineTesting;

class MappingPickTest : public MacroEngineTest
{
protected:
    int32_t Stored(ParamId holder) { return mManager->ReadMappedTargetId(holder, kDestinationSlotAny); }
    bool WroteWithOrigin(ParamId id, int32_t origin) const
    {
        for (const FakeParamManager::Write& write : mParams.WritesTo(id))
            if (write.mOrigin == origin)
                return true;
        return false;
    }
};

TEST_F(MappingPickTest, ThePickGoesToTheEditedSourceUntilItIsShared)
{
    mManager->SetSelectedMacroIndex(0);
    Set(mTarget, 0.3f);
    Set(mOther, 0.7f);

    // No source being edited: the selected macro takes the pick.
    mManager->mAssignmentSource = -1;
    mManager->AssignPickedParam(mTarget);
    EXPECT_EQ(Stored(Family(1).mappingIds[0]), mTarget);

    // Macro 2 being edited: its first entry takes the pick and the macro starts at the
    // parameter's value (origin 11); mapping mode ends.
    mParams.Edit(Id("MapAssignModeOn"), FloatValue(1.0f), 13);
    mManager->SetSelectedMacroIndex(1);
    mManager->mAssignmentSource = Macro(2);
    mManager->AssignPickedParam(mOther);
    EXPECT_EQ(Stored(Family(2).mappingIds[0]), mOther);
    EXPECT_EQ(Stored(Family(1).mappingIds[1]), -1);
    EXPECT_TRUE(WroteWithOrigin(Macro(2), 11));
    EXPECT_NEAR(mParams.FloatOf(Macro(2)), 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(mParams.FloatOf(Id("MapAssignModeOn")), 0.0f);
    // The same parameter again changes nothing.
    mManager->AssignPickedParam(mOther);
    EXPECT_EQ(Stored(Family(2).mappingIds[1]), -1);

    // A source that two macros drive is not edited through a pick: the selected macro takes it.
    const ParamId shared = Macro(3);
    EXPECT_FALSE(mManager->IsParamSharedByMacros(shared));
    Assign(4, 1, shared, 1.0f);
    Assign(2, 2, shared, 1.0f);
    EXPECT_TRUE(mManager->IsParamSharedByMacros(shared));
    mManager->SetSelectedMacroIndex(0);
    mManager->mAssignmentSource = shared;
    mManager->AssignPickedParam(Id("Switch"));
    EXPECT_EQ(Stored(Family(3).mappingIds[0]), -1);
    EXPECT_EQ(Stored(Family(1).mappingIds[1]), Id("Switch"));

    // A plain parameter is of the default kind; a macro of its family's.
    EXPECT_EQ(mManager->GetSourceMappingKind(mTarget), MappingKindDefault);
    EXPECT_EQ(mManager->GetSourceMappingKind(Macro(1)), Family(1).kind);
}

} // namespace
