/*
 * Turns a parameter-name pattern into a first id and a stride by expanding it once per index text
 * and resolving both names. The checks on the macro run first, because the scoped constant that
 * carries the index text overwrites an entry of that name and erases the key when it ends. An
 * optional last step fetches the name of the id just before block 1 and tests one character of it
 * to see that it still belongs to block 0.
 */
#include "jucecorvanelib/src/actions/BlockPattern.h"

#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/common/CException.h"

#include <exception>

namespace Corvane::JuceCorvaneLib
{

namespace
{
[[noreturn]] void Fail(const std::string& message, const std::string& source, int line)
{
    throw CException(message, source.c_str(), line);
}

std::size_t CountMacros(const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(kBlockMacro); at != std::string::npos; at = text.find(kBlockMacro, at + 1))
        ++count;
    return count;
}
} // namespace

ScopedBlockIndex::ScopedBlockIndex(DeclarativeUI::SShared& shared, const std::string& text) : mShared(shared)
{
    mShared.mStringConstants[kBlockMacro] = text;
}

ScopedBlockIndex::~ScopedBlockIndex()
{
    mShared.mStringConstants.erase(kBlockMacro);
}

std::string NameOfParameter(DeclarativeUI::IParameterControllerGenerator* generator, std::int32_t id)
{
    // Callers pass an id minus one, so a family that starts at id 0 asks for -1 here and gets an
    // empty name.
    if (generator == nullptr || id < 0)
        return {};
    try
    {
        const std::unique_ptr<DeclarativeUI::IParameterController> controller =
            generator->CreateParameterController(id, nullptr, nullptr);
        return controller ? controller->GetName() : std::string();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

BlockFamily ReadBlockPattern(const std::string& pattern, const std::string& name, DeclarativeUI::SShared& shared,
                             const BlockPatternRules& rules, int line)
{
    const std::size_t macros = CountMacros(pattern);
    if (macros == 0)
        Fail(name + ": block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the "
                    "block size.",
             rules.source, line);
    if (macros > 1)
        Fail(name + ": block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE.",
             rules.source, line);
    if (shared.mStringConstants.contains(kBlockMacro))
        Fail(name + ": macro BLOCK_IDX is already defined. Can't use " + rules.actionTag + " :(",
             rules.source, line);

    std::string firstName;
    std::string secondName;
    {
        // Each scope closes before the next one opens; overlapping them would let the first
        // destructor erase the second index text.
        const ScopedBlockIndex block0(shared, rules.firstIndex);
        firstName = shared.ExpandConstants(pattern);
    }
    {
        const ScopedBlockIndex block1(shared, rules.secondIndex);
        secondName = shared.ExpandConstants(pattern);
    }
    // Undefined now, so the reference stays where it is.
    const std::string templateText = shared.mParsedConstantReferences ? shared.ExpandKnownConstants(pattern)
                                                                      : shared.ExpandConstants(pattern);

    const std::int32_t first = DeclarativeUI::ResolveParamId(name, shared, firstName, false);
    const std::int32_t second = DeclarativeUI::ResolveParamId(name, shared, secondName, false);
    // Compared as unsigned, so a negative first id followed by a non-negative second one is
    // refused. Equal ids are refused too.
    if (static_cast<std::uint32_t>(second) <= static_cast<std::uint32_t>(first))
        Fail(name + ": bad parameter. '" + firstName + "' is greater than '" + secondName + "'",
             rules.source, line);

    if (rules.checkFirst)
    {
        DeclarativeUI::IParameterControllerGenerator* generator = shared.mParameterControllerGenerator;
        const std::string lastOfFirst = NameOfParameter(generator, second - 1);
        // The other constants are already expanded in this text, so the macro's position is also
        // the index's position in a real name. Example: "osc${BLOCK_IDX}_a" with index texts 1 and
        // 2 and ids 10 and 15 looks up id 14. "osc1_e" has '1' at position 3 and passes, while
        // "osc2_e" shows that block 1 began before the pattern's parameter. Only the first
        // character of the index text is compared.
        const std::size_t at =
            templateText.find(shared.mParsedConstantReferences ? "${BLOCK_IDX}" : kBlockMacro);
        const bool inFirstBlock = at != std::string::npos && lastOfFirst.size() > at &&
                                  lastOfFirst.compare(at, 1, rules.firstIndex, 0, 1) == 0;
        if (!inFirstBlock)
            Fail(name + ": block-start-param '" + pattern +
                     "' is not the first param of the block. There's at least one parameter before: '" +
                     (rules.nameBeforeSecondBlock ? lastOfFirst : NameOfParameter(generator, first - 1)) + "'",
                 rules.source, line);
    }
    return {first, second - first};
}

} // namespace Corvane::JuceCorvaneLib
